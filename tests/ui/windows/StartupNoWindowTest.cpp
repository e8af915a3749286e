// Start-up when the login window cannot be made: the built program, copied into a folder of
// its own, started with no display for its windows. It gets as far as the runtime, then finds
// it cannot create its window; it must end, with one line saying why, and not wait for ever
// in a loop that nothing would end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "support/ScratchFolder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

TEST(StartupWithoutLoginWindow, EndsWithOneLineAndAnErrorCode) {
  CScratchFolder root;
  ASSERT_TRUE(root.Valid());
  const fs::path program = root.Path() / "game";
  fs::create_directories(program);
  fs::create_directories(root.Path() / "tmp");
  fs::copy_file(ZQGAME_EXE, program / "ZQGame");
  fs::copy(fs::path(ZQGAME_EXE).parent_path() / "ZQGame-renderer", program / "ZQGame-renderer",
           fs::copy_options::recursive);

  std::vector<std::string> env;
  for (char** p = environ; *p; ++p) {
    const std::string entry = *p;
    if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
        entry.rfind("TMPDIR=", 0) != 0)
      env.push_back(entry);
  }
  env.push_back("TMPDIR=" + (root / "tmp") + "/");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string strExe = (program / "ZQGame").string();
  char* argv[] = {strExe.data(), nullptr};

  const std::string strErr = root / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int nSpawn = posix_spawn(&pid, strExe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(nSpawn, 0);

  // Far longer than start-up takes; a program that waits for ever is killed and reported.
  const int nPidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  ASSERT_GE(nPidFd, 0);
  pollfd wait{nPidFd, POLLIN, 0};
  const bool bEnded = poll(&wait, 1, 60000) == 1;
  close(nPidFd);
  if (!bEnded) kill(pid, SIGKILL);
  int nStatus = 0;
  ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
  ASSERT_TRUE(bEnded) << "the program kept waiting without a window";
  ASSERT_TRUE(WIFEXITED(nStatus));
  EXPECT_EQ(WEXITSTATUS(nStatus), kExitNoLoginWindow);

  const std::string strLines = CScratchFolder::ReadFile(strErr);
  EXPECT_EQ(strLines, "ZQGame: the login window could not be created (is there a display?)\n");
  // It got that far: the steps before the window ran.
  EXPECT_TRUE(fs::exists(program / "Config.ini"));
}

}  // namespace
