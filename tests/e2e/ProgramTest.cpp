// The built program, copied into a program folder of its own and started as a player or the
// runtime would start it.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/ProgramFixture.h"

namespace {

namespace fs = std::filesystem;
using e2e_program::Program;
using e2e_program::Read;
using e2e_program::Write;

TEST_F(Program, SubProcessRolesReturnTheRuntimesResultAndWriteNothing) {
  for (const char* pszType : {"--type=renderer", "--type=gpu-process", "--type=ppapi"}) {
    EXPECT_EQ(Run({pszType}), 0) << pszType;
    EXPECT_FALSE(fs::exists(Config())) << pszType;
    EXPECT_FALSE(fs::exists(Cache())) << pszType;
    EXPECT_FALSE(fs::exists(Report())) << pszType << ": the runtime was not initialised";
  }
}

TEST_F(Program, FirstStartCreatesConfigIniAndLaterStartsCountThemselves) {
  EXPECT_EQ(Run({}), 0);
  const std::string strFirst = Read(Config());
  EXPECT_NE(strFirst.find("ClearCache=0"), std::string::npos) << strFirst;
  EXPECT_NE(strFirst.find("RunCount=1"), std::string::npos) << strFirst;
  EXPECT_NE(strFirst.find("Version=1.1.2-TF"), std::string::npos) << strFirst;

  EXPECT_EQ(Run({"--some-switch", "argument"}), 0);
  const std::string strSecond = Read(Config());
  EXPECT_NE(strSecond.find("RunCount=2"), std::string::npos) << strSecond;
  EXPECT_NE(strSecond.find("Version=1.1.2-TF"), std::string::npos) << strSecond;

  // The cache folder is made before anything works in it, for the player alone.
  struct stat info {};
  ASSERT_EQ(lstat(Cache().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, geteuid());
}

TEST_F(Program, ClearCacheRequestEmptiesTheCacheBeforeTheRuntimeStarts) {
  Write(Config(), "[Common]\nClearCache=1\nRunCount=5\n\n[GameInfo]\nVersion=1.1.2-TF\n");
  Write(Cache() / "Cache" / "f_000001", "old");
  Write(Cache() / "old-cookies", "old");
  EXPECT_EQ(Run({}), 0);
  EXPECT_FALSE(fs::exists(Cache() / "Cache" / "f_000001"));
  EXPECT_FALSE(fs::exists(Cache() / "old-cookies"));
  const std::string strConfig = Read(Config());
  EXPECT_NE(strConfig.find("ClearCache=0"), std::string::npos) << strConfig;
  EXPECT_NE(strConfig.find("RunCount=6"), std::string::npos) << strConfig;
}

TEST_F(Program, BrowserProcessInitialisesTheRuntimeWithItsSettingsAndShutsItDown) {
  if (!HasDisplay()) GTEST_SKIP() << "the runtime needs a display";
  EXPECT_EQ(Run({"--type=", "--disable-gpu"}), 0);
  RuntimeReport report = ReadReport();
  ASSERT_FALSE(report.empty()) << "no runtime report";
  const std::string strCache = Cache().string();
  EXPECT_EQ(report["initialize_calls"], "1");
  EXPECT_EQ(report["shutdown_calls"], "1");
  EXPECT_EQ(report["no_sandbox"], "1");
  EXPECT_EQ(report["multi_threaded_message_loop"], "1");
  EXPECT_EQ(report["command_line_args_disabled"], "1");
  EXPECT_EQ(report["single_process"], "0");
  EXPECT_EQ(report["ignore_certificate_errors"], "0");
  EXPECT_EQ(report["tls_errors_ignored"], "0");
  EXPECT_EQ(report["locale"], "zh-CN");
  EXPECT_EQ(report["preferred_languages"], "zh-CN");
  EXPECT_EQ(fs::path(report["base_data_directory"]), fs::path(strCache));
  EXPECT_EQ(fs::path(report["base_cache_directory"]), fs::path(strCache));
  EXPECT_EQ(report["proxy_mode_given"], "no-proxy");
  EXPECT_EQ(report["web_security_disabled"], "no-browser");
  // The switch keeps its place on the command line and means only this on this engine: the
  // pages of the login and play origins read the game's sites across origins.
  EXPECT_EQ(report["web_security_switch"], "whitelist-only");
  EXPECT_EQ(report["cross_origin_whitelist"],
            "http://127.0.0.1:9>http://127.0.0.1,http://127.0.0.1:9>https://127.0.0.1");
  // Only the application's switches: the real command line configures nothing.
  const std::string strLine = report["command_line"];
  EXPECT_NE(strLine.find("--disable-web-security"), std::string::npos) << strLine;
  EXPECT_NE(strLine.find("--no-proxy-server"), std::string::npos) << strLine;
  EXPECT_NE(strLine.find("--ppapi-flash-version=99.0.0.999"), std::string::npos) << strLine;
  EXPECT_NE(strLine.find("--ppapi-flash-path=PepperFlash/pepflashplayer.dll"), std::string::npos)
      << strLine;
  EXPECT_EQ(strLine.find("disable-gpu"), std::string::npos) << strLine;
}

TEST_F(Program, TemporaryFolderTooLongForTheCacheGivesItToTheUserCacheFolder) {
  // A temporary folder longer than a path buffer cannot take the cache; the user's cache
  // folder does, and the cleaner works there, never below the working folder.
  Write(Config(), "[Common]\nClearCache=1\nRunCount=1\n");
  fs::path longTemp = TempFolder();
  while (longTemp.string().size() < 280) longTemp /= std::string(30, 'l');
  fs::create_directories(longTemp);
  Write(longTemp / "ZQGame" / "entry", "x");
  Write(UserCache() / "old-cookies", "old");
  ASSERT_EQ(chmod(UserCache().c_str(), 0700), 0);
  EXPECT_EQ(Run({}, longTemp.string() + "/"), 0);
  const std::string strConfig = Read(Config());
  EXPECT_NE(strConfig.find("ClearCache=0"), std::string::npos) << strConfig;
  EXPECT_NE(strConfig.find("RunCount=2"), std::string::npos) << strConfig;
  EXPECT_TRUE(fs::exists(longTemp / "ZQGame" / "entry"));
  EXPECT_FALSE(fs::exists(UserCache() / "old-cookies"));
  EXPECT_FALSE(fs::exists(m_root / "ZQGame")) << "a cache folder below the working folder";
  EXPECT_NE(Read(Errors()).find("ZQGame: the temporary folder cannot be named; the browser cache is " +
                                UserCache().string() + ".\n"),
            std::string::npos)
      << Read(Errors());
}

// A cache folder in the temporary folder that is not the player's own: it is left as it is,
// the user's cache folder takes the cache, and the cleaning asked for happens there.
struct SUnsafeCache {
  const char* pszLabel;
  const char* pszRisk;
};

void PrintTo(const SUnsafeCache& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class UnsafeCache : public Program, public testing::WithParamInterface<SUnsafeCache> {};

TEST_P(UnsafeCache, IsLeftAloneAndTheUserCacheFolderIsCleaned) {
  const std::string strLabel = GetParam().pszLabel;
  Write(Config(), "[Common]\nClearCache=1\nRunCount=3\n");
  Write(UserCache() / "old-cookies", "old");
  ASSERT_EQ(chmod(UserCache().c_str(), 0700), 0);
  fs::path kept = Cache() / "Cookies";
  if (strLabel == "LinkToThePlayersFolder") {
    kept = m_root / "documents" / "letter.txt";
    Write(kept, "keep");
    Write(m_root / "documents" / "photos" / "1.jpg", "keep");
    fs::create_directory_symlink(m_root / "documents", Cache());
  } else {
    Write(kept, "keep");
    if (strLabel == "OwnedByAnotherUser") {
      if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
      ASSERT_EQ(chown(Cache().c_str(), 65534, 65534), 0);
    } else {
      ASSERT_EQ(chmod(Cache().c_str(), 01777), 0);
    }
  }
  EXPECT_EQ(Run({}), 0);
  const std::string strConfig = Read(Config());
  EXPECT_NE(strConfig.find("ClearCache=0"), std::string::npos) << strConfig;
  EXPECT_NE(strConfig.find("RunCount=4"), std::string::npos) << strConfig;
  EXPECT_EQ(Read(kept), "keep");
  if (strLabel == "LinkToThePlayersFolder") {
    EXPECT_EQ(Read(m_root / "documents" / "photos" / "1.jpg"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "documents"), fs::directory_iterator()), 2);
  } else {
    EXPECT_EQ(std::distance(fs::directory_iterator(Cache()), fs::directory_iterator()), 1)
        << "the engine wrote into the unsafe folder";
  }
  EXPECT_FALSE(fs::exists(UserCache() / "old-cookies"));
  // The cleaner's only line is its usual one for the second pass over "Cache".
  EXPECT_EQ(Read(Output()), "Path is invalid.\n") << "the cleaner declined";
  EXPECT_EQ(Read(Errors()), "ZQGame: " + Cache().string() + " is not used: " + GetParam().pszRisk +
                                "; the browser cache is " + UserCache().string() + ".\n");
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnsafeCache,
    testing::Values(SUnsafeCache{"LinkToThePlayersFolder", "it is a link"},
                    SUnsafeCache{"OwnedByAnotherUser", "it is not owned by this user"},
                    SUnsafeCache{"OthersMayWrite", "other users can write to it"}),
    [](const testing::TestParamInfo<SUnsafeCache>& info) { return std::string(info.param.pszLabel); });

// Under a GB18030 locale, with the temporary folder named in Chinese, the cleaner's narrow
// paths in the ANSI code page must reach the folder the wide calls named.
struct SFileNameRule {
  const char* pszLabel;
  const char* pszRule;    // G_FILENAME_ENCODING, or "" for GLib's default (UTF-8)
  const char* pszFolder;  // 临时 as the file system holds it
};

void PrintTo(const SFileNameRule& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class ChineseTemporaryFolder : public Program, public testing::WithParamInterface<SFileNameRule> {};

TEST_P(ChineseTemporaryFolder, ClearCacheEmptiesTheCacheUnderGb18030) {
  locale_t hLocale = newlocale(LC_CTYPE_MASK, "zh_CN.GB18030", static_cast<locale_t>(nullptr));
  if (!hLocale) GTEST_SKIP() << "no zh_CN.GB18030 locale (tools/install-deps.sh generates it)";
  freelocale(hLocale);
  const fs::path temp = m_root / GetParam().pszFolder;
  Write(Config(), "[Common]\nClearCache=1\nRunCount=1\n");
  Write(temp / "ZQGame" / "Cache" / "f_000001", "old");
  Write(temp / "ZQGame" / "old-cookies", "old");
  Write(temp / "ZQGame" / "old-storage" / "leveldb" / "000003.log", "old");

  EXPECT_EQ(Run({}, temp.string() + "/",
                {"LC_ALL=zh_CN.GB18030", std::string("G_FILENAME_ENCODING=") + GetParam().pszRule}),
            0);
  // With a display the runtime starts afterwards and writes its own files there.
  EXPECT_TRUE(fs::is_directory(temp / "ZQGame"));
  EXPECT_FALSE(fs::exists(temp / "ZQGame" / "Cache" / "f_000001")) << Read(Output());
  EXPECT_FALSE(fs::exists(temp / "ZQGame" / "old-cookies"));
  EXPECT_FALSE(fs::exists(temp / "ZQGame" / "old-storage"));
  const std::string strConfig = Read(Config());
  EXPECT_NE(strConfig.find("ClearCache=0"), std::string::npos) << strConfig;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ChineseTemporaryFolder,
    testing::Values(SFileNameRule{"NamesInUtf8", "", "\xe4\xb8\xb4\xe6\x97\xb6"},
                    SFileNameRule{"NamesInTheLocalesCharacterSet", "@locale", "\xc1\xd9\xca\xb1"}),
    [](const testing::TestParamInfo<SFileNameRule>& info) { return std::string(info.param.pszLabel); });

}  // namespace
