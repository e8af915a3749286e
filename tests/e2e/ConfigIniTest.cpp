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


// --- Files in other encodings and line ends --------------------------------------------------

std::string Utf16LeWithBom(const std::string& strAscii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : strAscii) bytes += std::string{c, '\0'};
  return bytes;
}

std::string WithLineEnds(std::string text, const std::string& strEnd) {
  for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + strEnd.size()))
    text.replace(i, 1, strEnd);
  return text;
}

struct EncodingCase {
  const char* name;
  std::string (*encode)(const std::string& strAscii);
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class ConfigIniEncoding : public Program, public testing::WithParamInterface<EncodingCase> {};

TEST_P(ConfigIniEncoding, StartCountsOnAndKeepsTheFilesEncodingAndLineEnds) {
  const auto encode = GetParam().encode;
  const std::string strRest = "key=player's own\n\n[GameInfo]\nVersion=1.1.2-TF\n";
  Write(Config(), encode("[Common]\nClearCache=0\nRunCount=7\n" + strRest));
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(Read(Config()), encode("[Common]\nClearCache=0\nRunCount=8\n" + strRest));
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(Read(Config()), encode("[Common]\nClearCache=0\nRunCount=9\n" + strRest));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConfigIniEncoding,
    testing::Values(EncodingCase{"Utf16LeWithBomCrLf", [](const std::string& s) { return Utf16LeWithBom(WithLineEnds(s, "\r\n")); }},
                    EncodingCase{"Utf8CrOnly", [](const std::string& s) { return WithLineEnds(s, "\r"); }}),
    ByCaseName());

// --- A program folder the program must not write in ----------------------------------------

struct FolderCase {
  const char* name;
  mode_t folderMode;
  bool bLink;           // the program folder's Config.ini is a link someone planted
  const char* pszRisk;  // why it is passed over; null when it is carried over
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ProgramFolderNotWritable : public Program, public testing::WithParamInterface<FolderCase> {
 protected:
  void TearDown() override {
    std::error_code error;
    fs::permissions(ProgramFolder(), fs::perms::owner_all, fs::perm_options::add, error);
    Program::TearDown();
  }
};

TEST_P(ProgramFolderNotWritable, PerUserConfigIniStartsAsTheProgramFoldersOwn) {
  const FolderCase& c = GetParam();
  if (c.folderMode == 0555 && geteuid() == 0) GTEST_SKIP() << "root writes in a read-only folder";
  const std::string strPlayers = "[Common]\nClearCache=1\nRunCount=41\nkey=player's own\n";
  const fs::path source = c.bLink ? m_root / "planted.ini" : Config();
  Write(source, strPlayers);
  if (c.bLink) fs::create_symlink(source, Config());
  Write(Cache() / "old-cookies", "old");
  ASSERT_EQ(chmod(ProgramFolder().c_str(), c.folderMode), 0);

  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(Read(Config()), strPlayers) << "the program folder's file stays as it was";
  const std::string strUser = Read(UserSettings() / "Config.ini");
  if (c.pszRisk) {
    EXPECT_NE(strUser.find("RunCount=1"), std::string::npos) << strUser;
    EXPECT_EQ(strUser.find("player's own"), std::string::npos) << strUser;
    EXPECT_TRUE(fs::exists(Cache() / "old-cookies")) << "a planted request is no request";
    EXPECT_NE(Read(Errors()).find("ZQGame: " + Config().string() + " is not carried over: " + c.pszRisk + ".\n"),
              std::string::npos)
        << Read(Errors());
    return;
  }
  EXPECT_NE(strUser.find("RunCount=42"), std::string::npos) << strUser;
  EXPECT_NE(strUser.find("key=player's own"), std::string::npos) << strUser;
  EXPECT_NE(strUser.find("ClearCache=0"), std::string::npos) << strUser;
  EXPECT_NE(strUser.find("Version=1.1.2-TF"), std::string::npos) << strUser;
  EXPECT_FALSE(fs::exists(Cache() / "old-cookies")) << "the pending clean request was carried over";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ProgramFolderNotWritable,
    testing::Values(FolderCase{"ReadOnly", 0555, false, nullptr},
                    FolderCase{"OthersMayWrite", 0777, false, nullptr},
                    FolderCase{"LinkPlantedWhereOthersMayWrite", 0777, true, "it is a link"}),
    ByCaseName());

// --- A cache the player cannot empty -------------------------------------------------------

TEST_F(Program, ClearCacheStaysRequestedUntilTheCacheIsReallyEmpty) {
  Write(Config(), "[Common]\nClearCache=1\nRunCount=3\n\n[GameInfo]\nVersion=1.1.2-TF\n");
  // Read-only entries: the cleaner deletes neither (as on Windows), whoever runs it.
  Write(Cache() / "old-cookies", "old");
  Write(Cache() / "Cache" / "f_000001", "old");
  fs::permissions(Cache() / "old-cookies", fs::perms::owner_read);
  fs::permissions(Cache() / "Cache", fs::perms::owner_read | fs::perms::owner_exec);
  for (const char* pszCount : {"RunCount=4", "RunCount=5"}) {
    EXPECT_EQ(Run({}), 0);
    const std::string strConfig = Read(Config());
    EXPECT_NE(strConfig.find("ClearCache=1"), std::string::npos) << strConfig;
    EXPECT_NE(strConfig.find(pszCount), std::string::npos) << strConfig;
    EXPECT_TRUE(fs::exists(Cache() / "old-cookies"));
  }
  // Once the player can write them, the next start empties the cache and the request is done.
  fs::permissions(Cache() / "old-cookies", fs::perms::owner_write, fs::perm_options::add);
  fs::permissions(Cache() / "Cache", fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(Run({}), 0);
  const std::string strConfig = Read(Config());
  EXPECT_NE(strConfig.find("ClearCache=0"), std::string::npos) << strConfig;
  EXPECT_FALSE(fs::exists(Cache() / "old-cookies"));
}

}  // namespace
