// The built program, copied into a program folder of its own under a fresh root folder, and
// started there as a player or the runtime would start it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameSession.h"
#include "support/RuntimeReport.h"
#include "support/Wait.h"

extern char** environ;

namespace e2e_program {

namespace fs = std::filesystem;

inline std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void Write(const fs::path& path, const std::string& strContent) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << strContent;
}

class Program : public testing::Test {
 protected:
  void SetUp() override {
    std::string strTemplate = (fs::temp_directory_path() / "zqgame-e2e.XXXXXX").string();
    ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
    m_root = strTemplate;
    fs::create_directories(ProgramFolder());
    fs::create_directories(TempFolder());
    fs::copy_file(ZQGAME_EXE, ProgramFolder() / "ZQGame");
    // The renderer module goes wherever the program goes.
    fs::copy(fs::path(ZQGAME_EXE).parent_path() / "ZQGame-renderer", ProgramFolder() / "ZQGame-renderer",
             fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(m_root, error);
  }

  fs::path ProgramFolder() const { return m_root / "game"; }
  fs::path TempFolder() const { return m_root / "tmp"; }
  fs::path Config() const { return ProgramFolder() / "Config.ini"; }
  fs::path Cache() const { return TempFolder() / "ZQGame"; }
  fs::path UserCache() const { return m_root / "xdg-cache" / "ZQGame"; }
  fs::path UserSettings() const { return m_root / "xdg-config" / "ZQGame"; }
  fs::path Report() const { return m_root / "runtime-report.txt"; }
  fs::path Output() const { return m_root / "stdout.txt"; }
  fs::path Errors() const { return m_root / "stderr.txt"; }

  // Runs the copy with the given arguments; returns its exit code (-1 if it did not exit).
  // Its standard output goes to Output(), its standard error to Errors(). extraEnv entries ("NAME=value") replace the
  // environment's own. A browser process that shows its login window is ended as a player
  // ends it, by closing that window; its addresses lead to a closed port on this machine.
  int Run(const std::vector<std::string>& args) { return Run(args, TempFolder().string() + "/"); }
  int Run(const std::vector<std::string>& args, const std::string& strTmpDir,
          std::vector<std::string> extraEnv = {}) {
    const pid_t pid = Start(args, strTmpDir, std::move(extraEnv));
    return pid < 0 ? -1 : Finish(pid);
  }

  // Starts the copy as Run does and returns its process id (-1 when it could not start).
  pid_t Start(const std::vector<std::string>& args, const std::string& strTmpDir,
              std::vector<std::string> extraEnv = {}) {
    extraEnv.push_back("TMPDIR=" + strTmpDir);
    // The user's settings folder, where Config.ini goes when the program folder is not the
    // user's alone: never the real one of whoever runs the tests.
    extraEnv.push_back("XDG_CONFIG_HOME=" + UserSettings().parent_path().string());
    // The user's cache folder, where the cache goes when the temporary folder's is unsafe.
    extraEnv.push_back("XDG_CACHE_HOME=" + (m_root / "xdg-cache").string());
    extraEnv.push_back("ZQGAME_RUNTIME_REPORT=" + Report().string());
    extraEnv.push_back("ZQGAME_SERVICE_ORIGIN=http://127.0.0.1:9");
    std::vector<std::string> env;
    for (char** p = environ; *p; ++p) {
      std::string s(*p);
      bool bReplaced = false;
      for (const std::string& strExtra : extraEnv)
        bReplaced = bReplaced || s.rfind(strExtra.substr(0, strExtra.find('=') + 1), 0) == 0;
      if (!bReplaced) env.push_back(s);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());

    std::string strExe = (ProgramFolder() / "ZQGame").string();
    std::vector<char*> argv{strExe.data()};
    std::vector<std::string> copies = args;
    for (std::string& s : copies) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    // Started from the program folder's parent, so that nothing relies on the working folder.
    std::string strCwd = fs::current_path().string();
    fs::current_path(m_root);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string strOutput = Output().string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, strOutput.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string strErrors = Errors().string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, strErrors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int nSpawn = posix_spawn(&pid, strExe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    fs::current_path(strCwd);
    return nSpawn == 0 ? pid : -1;
  }

  // Waits for the copy to end, closing its login window as a player would.
  int Finish(pid_t pid) {
    int nStatus = 0;
    bool bEnded = false;
    bool bClosed = false;
    e2e::WaitUntil([&] {
      bEnded = waitpid(pid, &nStatus, WNOHANG) == pid;
      if (!bEnded && !bClosed && e2e::CXDisplay::Viewable(e2e::kLoginClass))
        bClosed = e2e::CGameSession::CloseLoginWindow();
      return bEnded;
    }, 2 * e2e::kPatienceMs);
    if (!bEnded) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    if (!WIFEXITED(nStatus)) return -1;
    return WEXITSTATUS(nStatus);
  }

  RuntimeReport ReadReport() const { return ReadRuntimeReport(Report().string()); }

  fs::path m_root;
};

}  // namespace e2e_program
