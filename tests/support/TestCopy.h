// Runs the current test again in a fresh copy of this test program, for what a process can do
// only once (bring the browser runtime up) or only at its very end (exit). The copy runs the
// same test alone (--gtest_filter); the test tells the two apart by a variable it adds to the
// copy's environment.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

struct SCopyOptions {
  std::vector<std::string> extraArgs;      // after --gtest_filter
  std::vector<std::string> dropVariables;  // names left out of this process's environment
  std::vector<std::string> addVariables;   // "NAME=value", after the ones kept
  int nWaitMs = -1;                        // how long to wait for the copy to end; -1: no limit
};

// What RunCurrentTestInCopy returns when the copy was still running after nWaitMs; it has
// been killed by then.
constexpr int kCopyDidNotExit = -2;

// The copy's exit code; -1 when it could not be started or was ended by a signal (a
// sanitizer's report ends it with an exit code of its own).
inline int RunCurrentTestInCopy(const SCopyOptions& options) {
  const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
  std::vector<std::string> args = {"/proc/self/exe", std::string("--gtest_filter=") +
                                                         pInfo->test_suite_name() + "." + pInfo->name()};
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool bDrop = false;
    for (const std::string& name : options.dropVariables)
      bDrop = bDrop || entry.rfind(name + "=", 0) == 0;
    if (!bDrop) env.push_back(entry);
  }
  env.insert(env.end(), options.addVariables.begin(), options.addVariables.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  // Waits on the process itself, so a copy that ends early is seen at once.
  if (const int nPidFd = options.nWaitMs >= 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1; nPidFd >= 0) {
    pollfd wait{nPidFd, POLLIN, 0};
    const bool bEnded = poll(&wait, 1, options.nWaitMs) == 1;
    close(nPidFd);
    if (!bEnded) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return kCopyDidNotExit;
    }
  }
  int nStatus = 0;
  if (waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus)) return -1;
  return WEXITSTATUS(nStatus);
}
