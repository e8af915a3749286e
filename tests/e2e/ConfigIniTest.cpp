// Config.ini across starts of the whole program: a first start killed at any moment, files in
// the encodings and line ends Windows and old editors leave, a program folder the program must
// not write in, and a cache it cannot empty.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "support/CaseName.h"
#include "support/ProgramFixture.h"

namespace {

namespace fs = std::filesystem;
using e2e_program::Program;
using e2e_program::Read;
using e2e_program::Write;

bool HoldsAllThreeValues(const std::string& strConfig) {
  return strConfig.find("ClearCache=0") != std::string::npos &&
         strConfig.find("RunCount=1") != std::string::npos &&
         strConfig.find("Version=1.1.2-TF") != std::string::npos;
}

class ConfigIniStart : public Program {
 protected:
  // Starts a first start and kills it (SIGKILL, by its id) either after nDelayMs or, with
  // nDelayMs < 0, the moment a Config.ini first appears in the program folder: that is when a
  // file written value by value would hold only its first value.
  void StartAndKill(int nDelayMs) {
    const int fdWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fdWatch, 0);
    ASSERT_GE(inotify_add_watch(fdWatch, ProgramFolder().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    const pid_t pid = Start({}, TempFolder().string() + "/");
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nDelayMs < 0 ? 5000 : nDelayMs);
    for (bool bSeen = false; !bSeen;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd poller{fdWatch, POLLIN, 0};
      if (poll(&poller, 1, static_cast<int>(left.count())) <= 0) continue;
      alignas(inotify_event) char buffer[4096];
      const ssize_t nRead = read(fdWatch, buffer, sizeof(buffer));
      for (ssize_t i = 0; i < nRead;) {
        const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + i);
        bSeen = bSeen || (nDelayMs < 0 && pEvent->len > 0 && std::string(pEvent->name) == "Config.ini");
        i += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
      }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fdWatch);
  }
};

TEST_F(ConfigIniStart, FirstStartKilledAtAnyMomentLeavesNoFileOrAWholeOne) {
  // Random moments of the first 150 ms, where the file is made; the seed goes into the message.
  const unsigned nSeed = std::random_device{}();
  std::mt19937 random(nSeed);
  for (int nRun = 0; nRun < 20; ++nRun) {
    fs::remove(Config());
    // Every other run is killed the moment the file appears, the rest at a random delay.
    const int nDelayMs = nRun % 2 ? std::uniform_int_distribution<int>(0, 150)(random) : -1;
    StartAndKill(nDelayMs);
    if (!fs::exists(Config())) continue;
    const std::string strConfig = Read(Config());
    EXPECT_TRUE(HoldsAllThreeValues(strConfig))
        << "run " << nRun << ", killed " << (nDelayMs < 0 ? std::string("as the file appeared")
                                                           : "after " + std::to_string(nDelayMs) + " ms")
        << " (seed " << nSeed << "):\n" << strConfig;
  }
}

TEST_F(Program, StaleTemporaryFilesOfConfigIniGoAtStartAndAWriteUnderWayStays) {
  Write(Config(), "[Common]\nClearCache=0\nRunCount=4\n");
  const fs::path old = ProgramFolder() / ".Config.ini.k2Xq9Z";
  const fs::path oldBuild = ProgramFolder() / ".Config.ini.F01AB2";
  const fs::path fresh = ProgramFolder() / ".Config.ini.Pq7rS1";
  const fs::path other = ProgramFolder() / ".notes.txt.k2Xq9Z";
  for (const fs::path& path : {old, oldBuild, fresh, other}) Write(path, "[Common]\nClearCache=0\n");
  for (const fs::path& path : {old, oldBuild, other})
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  EXPECT_EQ(Run({}), 0);
  EXPECT_FALSE(fs::exists(old));
  EXPECT_FALSE(fs::exists(oldBuild));
  EXPECT_TRUE(fs::exists(fresh)) << "another start may be writing it now";
  EXPECT_TRUE(fs::exists(other)) << "not a file of ours";
  // The start that found a file without the version gave it one.
  const std::string strConfig = Read(Config());
  EXPECT_NE(strConfig.find("RunCount=5"), std::string::npos) << strConfig;
  EXPECT_NE(strConfig.find("Version=1.1.2-TF"), std::string::npos) << strConfig;
}

}  // namespace
