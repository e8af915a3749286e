#include "ClientBenchProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Every process below root, deepest last, read from the children lists of every thread.
void CollectTree(pid_t root, std::vector<pid_t>& out) {
  const std::string taskDir = "/proc/" + std::to_string(root) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(taskDir, error)) {
    std::ifstream in(task.path() / "children");
    pid_t child = 0;
    while (in >> child) {
      out.push_back(child);
      CollectTree(child, out);
    }
  }
}

}  // namespace

CStartedSide::CStartedSide(const std::string& strFolder, const std::vector<std::string>& args,
                           const std::vector<std::string>& env)
    : m_strFolder(strFolder) {
  std::error_code error;
  std::filesystem::create_directories(strFolder + "/home", error);
  std::filesystem::create_directories(strFolder + "/tmp", error);
  const std::string strLog = strFolder + "/output.log";
  std::vector<std::string> environment = {
      "HOME=" + strFolder + "/home", "TMPDIR=" + strFolder + "/tmp/", "XDG_CACHE_HOME=" + strFolder + "/home/.cache",
      "XDG_DATA_HOME=" + strFolder + "/home/.local/share", "XDG_CONFIG_HOME=" + strFolder + "/home/.config"};
  for (const std::string& e : env) environment.push_back(e);
  m_begin = BenchClock::now();
  m_pid = fork();
  if (m_pid == 0) {
    setpgid(0, 0);
    const int fd = open(strLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
    }
    for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
  }
}

std::string CStartedSide::Ended() {
  if (m_pid <= 0) return "was not started";
  if (!m_bReaped) {
    if (waitpid(m_pid, &m_status, WNOHANG) != m_pid) return "";
    m_bReaped = true;
  }
  if (WIFSIGNALED(m_status)) return "was killed by signal " + std::to_string(WTERMSIG(m_status));
  return "exited with status " + std::to_string(WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1);
}

std::string CStartedSide::OutputTail() const {
  std::ifstream in(m_strFolder + "/output.log");
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  return s.size() > 2000 ? s.substr(s.size() - 2000) : s;
}

CStartedSide::~CStartedSide() {
  if (m_pid > 0 && !m_bReaped) {
    // Every process of the tree by its id, the tree read first: once the top is gone its
    // children would be handed to init and could no longer be told from anyone else's.
    std::vector<pid_t> tree = {m_pid};
    CollectTree(m_pid, tree);
    for (pid_t pid : tree) kill(pid, SIGKILL);
    while (waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
    }
    // The rest are reaped by init; wait until they are gone, so the next side does not share
    // the machine with them.
    for (int nTry = 0; nTry < 200; ++nTry) {
      bool bAny = false;
      for (size_t i = 1; i < tree.size(); ++i) bAny = bAny || kill(tree[i], 0) == 0;
      if (!bAny) break;
      usleep(10000);
    }
  }
  std::error_code error;
  std::filesystem::remove_all(m_strFolder, error);
}
