#include "ProgramCopy.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace e2e {

CProgramCopy::CProgramCopy() {
  if (!m_scratch.Valid()) return;
  std::error_code error;
  fs::create_directories(ProgramFolder(), error);
  fs::create_directories(TempFolder(), error);
  fs::create_directories(DataHome(), error);
  fs::create_directories(ConfigHome(), error);
  fs::copy_file(ZQGAME_EXE, ProgramFolder() / "ZQGame", error);
  if (error) return;
  // The renderer module goes wherever the program goes.
  fs::copy(fs::path(ZQGAME_EXE).parent_path() / "ZQGame-renderer", ProgramFolder() / "ZQGame-renderer",
           fs::copy_options::recursive, error);
  m_bValid = !error;
}

CProgramCopy::~CProgramCopy() { Kill(); }

bool CProgramCopy::Start(const std::vector<std::string>& extraEnv, const std::vector<int>& cpus) {
  if (!m_bValid || m_pid > 0) return false;
  std::vector<std::string> overrides = {
      "TMPDIR=" + TempFolder().string() + "/", "XDG_DATA_HOME=" + DataHome().string(),
      "XDG_CONFIG_HOME=" + ConfigHome().string(), "XDG_CACHE_HOME=" + (Root() / "xdg-cache").string(),
      // The program's texts are Chinese whatever the test's locale; UTF-8 keeps the
      // program's narrow edges able to hold them.
      "LC_ALL=C.UTF-8"};
  // A variable the test gives replaces the copy's own default for it.
  for (const std::string& extra : extraEnv) {
    const std::string strName = extra.substr(0, extra.find('=') + 1);
    std::erase_if(overrides, [&](const std::string& o) { return o.rfind(strName, 0) == 0; });
    overrides.push_back(extra);
  }
  std::vector<std::string> env;
  for (char** p = environ; *p; ++p) {
    const std::string entry(*p);
    bool bReplaced = false;
    for (const std::string& o : overrides) bReplaced = bReplaced || entry.rfind(o.substr(0, o.find('=') + 1), 0) == 0;
    if (!bReplaced) env.push_back(entry);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::string strExe = (ProgramFolder() / "ZQGame").string();
  std::vector<char*> argv{strExe.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string strOutput = Output().string();
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, strOutput.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // Started from the scratch folder, so that nothing relies on the working folder.
  posix_spawn_file_actions_addchdir_np(&actions, Root().c_str());
  // A child takes its processors from the thread that starts it: this thread is held to them
  // for the start only, so the test's own threads keep every processor.
  cpu_set_t own;
  CPU_ZERO(&own);
  const bool bPin = !cpus.empty();
  if (bPin) {
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (const int nCpu : cpus) CPU_SET(nCpu, &pinned);
    if (sched_getaffinity(0, sizeof own, &own) != 0 || sched_setaffinity(0, sizeof pinned, &pinned) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      m_pid = -1;
      return false;
    }
  }
  const int nSpawn = posix_spawn(&m_pid, strExe.c_str(), &actions, nullptr, argv.data(), envp.data());
  if (bPin) sched_setaffinity(0, sizeof own, &own);
  posix_spawn_file_actions_destroy(&actions);
  if (nSpawn != 0) m_pid = -1;
  m_nExitCode = -1;
  return nSpawn == 0;
}

bool CProgramCopy::Running() {
  if (m_pid <= 0) return false;
  int nStatus = 0;
  if (waitpid(m_pid, &nStatus, WNOHANG) != m_pid) return true;
  m_nExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
  m_pid = -1;
  return false;
}

int CProgramCopy::WaitForExit(int nLimitMs) {
  if (m_pid <= 0) return m_nExitCode;
  // Waits on the process itself, so an end is seen at once.
  const int nPidFd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
  if (nPidFd >= 0) {
    pollfd wait{nPidFd, POLLIN, 0};
    const bool bEnded = poll(&wait, 1, nLimitMs) == 1;
    close(nPidFd);
    if (!bEnded) return -1;
  }
  int nStatus = 0;
  if (waitpid(m_pid, &nStatus, 0) != m_pid) return -1;
  m_pid = -1;
  m_nExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
  return m_nExitCode;
}

void CProgramCopy::Kill() {
  if (m_pid <= 0) return;
  // Its web processes first: they are its children and would otherwise outlive it.
  for (pid_t child : Children("")) kill(child, SIGKILL);
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
  m_pid = -1;
}

std::string CProgramCopy::OutputText() const { return CScratchFolder::ReadFile(Output().string()); }

std::vector<pid_t> CProgramCopy::Children(const std::string& strPart) const {
  std::vector<pid_t> children;
  if (m_pid <= 0) return children;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
    const std::string strName = entry.path().filename().string();
    if (strName.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string strLine;
    std::getline(stat, strLine);
    // "pid (comm) state ppid ...": the name may hold blanks and parentheses.
    const size_t nClose = strLine.rfind(')');
    if (nClose == std::string::npos) continue;
    std::istringstream rest(strLine.substr(nClose + 1));
    std::string strState;
    pid_t parent = 0;
    rest >> strState >> parent;
    if (parent != m_pid) continue;
    std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
    std::stringstream text;
    text << cmdline.rdbuf();
    if (text.str().find(strPart) != std::string::npos) children.push_back(std::stoi(strName));
  }
  return children;
}

}  // namespace e2e
