// Running the current test case again in a copy of this test program with an environment of
// its own: for what a process reads from its environment once (the locale's character set,
// the file-name rule, the temporary folder), which a test cannot change in its own process.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

namespace testchild {

// This process's environment without the variables that start with any of the prefixes
// ("LC_ALL=", ...), for a child to be given its own.
inline std::vector<std::string> EnvironmentWithout(std::initializer_list<const char*> dropped) {
  std::vector<std::string> env;
  for (char** p = environ; *p; ++p) {
    const std::string strEntry = *p;
    bool bDropped = false;
    for (const char* pszDrop : dropped) bDropped = bDropped || strEntry.rfind(pszDrop, 0) == 0;
    if (!bDropped) env.push_back(strEntry);
  }
  return env;
}

// Runs the current test case in a copy of this program with exactly env; success when the
// copy ended with 0 (its failures are on the output already).
inline ::testing::AssertionResult RunThisTestWith(std::vector<std::string> env) {
  std::vector<char*> envp;
  for (std::string& strEntry : env) envp.push_back(strEntry.data());
  envp.push_back(nullptr);
  const testing::TestInfo* pInfo = testing::UnitTest::GetInstance()->current_test_info();
  std::string strFilter = std::string("--gtest_filter=") + pInfo->test_suite_name() + "." + pInfo->name();
  std::string strSelf = std::filesystem::read_symlink("/proc/self/exe").string();
  char* argv[] = {strSelf.data(), strFilter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, strSelf.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
    return ::testing::AssertionFailure() << "the copy did not start";
  int nStatus = 0;
  if (waitpid(pid, &nStatus, 0) != pid) return ::testing::AssertionFailure() << "the copy was lost";
  if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the copy's checks failed (above)";
}

}  // namespace testchild
