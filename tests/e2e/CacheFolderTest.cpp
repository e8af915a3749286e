// Where the whole program keeps the player's cookies and site data: only in a folder of the
// player's own, and the cache cleaner and the engine in the same absolute folder, in any locale.
// The page sets a lasting cookie, and the engine's cookie database is looked for on the file
// system.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/GameSession.h"
#include "support/Wait.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

constexpr char kCookieName[] = "zq_kept_login";
// 65534 is the unprivileged "nobody" and "nogroup" of Debian.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

class CacheFolder : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "the program's windows need a display";
  }

  CProgramCopy& Program() { return m_session.Program(); }
  fs::path UserCache() { return Program().Root() / "xdg-cache" / "ZQGame"; }

  // The login page sets a cookie that outlives the run; true once the engine's cookie database in
  // strFolder holds it.
  bool SetCookieKeptIn(const fs::path& folder) {
    if (!m_session.WaitForLoginPageLoads(1)) return false;
    m_session.Demo().Drive(
        "login", std::string("document.cookie = '") + kCookieName + "=1; max-age=86400; path=/';");
    return WaitUntil([&] { return HoldsCookie(folder / "Cookies"); });
  }

  static bool HoldsCookie(const fs::path& database) {
    return CScratchFolder::ReadFile(database.string()).find(kCookieName) != std::string::npos;
  }

  // Every file below root (links not followed), for failure messages and checks.
  static std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
      files.push_back(it->path().string());
    return files;
  }

  static std::string List(const std::vector<std::string>& files) {
    std::string strList;
    for (const std::string& strFile : files) strList += "  " + strFile + "\n";
    return strList;
  }

  CGameSession m_session;
};

TEST_F(CacheFolder, AnotherUsersFolderInASharedTemporaryFolderGetsNothingOfThePlayers) {
  if (geteuid() != 0) GTEST_SKIP() << "a folder of another user can only be made by root";
  // The shared temporary folder, where another user made the cache folder first, open to all.
  const fs::path shared = Program().TempFolder();
  const fs::path planted = Program().Cache();
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_TRUE(fs::create_directory(planted));
  ASSERT_EQ(chmod(planted.c_str(), 0777), 0);
  ASSERT_EQ(chown(planted.c_str(), kOtherUser, kOtherGroup), 0);

  ASSERT_TRUE(m_session.Start()) << m_session.Diagnostics();
  ASSERT_TRUE(SetCookieKeptIn(UserCache()))
      << m_session.Diagnostics() << List(FilesBelow(Program().Root()));
  m_session.LogIn("player-one");
  ASSERT_NE(m_session.WaitForMainWindow(), 0u) << m_session.Diagnostics();
  ASSERT_TRUE(m_session.WaitForPlayPageLoads(1)) << m_session.Diagnostics();

  EXPECT_EQ(FilesBelow(planted), std::vector<std::string>{})
      << "the player's data in the other user's folder";
  struct stat info {};
  ASSERT_EQ(lstat(planted.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kOtherUser);
  EXPECT_EQ(info.st_mode & 07777, 0777u);
  ASSERT_EQ(lstat(UserCache().c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  const std::string strOutput = Program().OutputText();
  EXPECT_NE(strOutput.find(planted.string() +
                           " is not used: it is not owned by this user; the browser cache is " +
                           UserCache().string() + ".\n"),
            std::string::npos)
      << strOutput;
}

// A Chinese temporary folder under a GB18030 locale, each way the file system may hold its name:
// the cleaning asked for in Config.ini and the engine's cookie database are in the same absolute
// folder, and nothing lands below the working folder.
struct SLocaleCase {
  const char* name;
  const char* pszRule;      // G_FILENAME_ENCODING, "" for GLib's default (UTF-8)
  const char* pszTempName;  // 临时 as the file system holds it
  bool bInTemporaryFolder;  // the cache there, else in the user's cache folder
  bool bEngineKeepsData;    // the engine can reach the folder by its name
};

void PrintTo(const SLocaleCase& c, std::ostream* pOut) { *pOut << c.name; }

class CacheFolderUnderGb18030 : public CacheFolder,
                                public testing::WithParamInterface<SLocaleCase> {};

TEST_P(CacheFolderUnderGb18030, CleanerAndEngineShareOneAbsoluteFolder) {
  const SLocaleCase& c = GetParam();
  locale_t hLocale = newlocale(LC_CTYPE_MASK, "zh_CN.GB18030", static_cast<locale_t>(nullptr));
  if (!hLocale) GTEST_SKIP() << "no zh_CN.GB18030 locale (tools/install-deps.sh generates it)";
  freelocale(hLocale);

  const fs::path temp = Program().Root() / c.pszTempName;
  const fs::path cache = c.bInTemporaryFolder ? temp / "ZQGame" : UserCache();
  ASSERT_TRUE(fs::create_directories(temp));
  CScratchFolder::WriteFile(Program().Config().string(), "[Common]\nClearCache=1\nRunCount=1\n");
  CScratchFolder::WriteFile((cache / "old-cookies").string(), "old");
  CScratchFolder::WriteFile((cache / "Cache" / "f_000001").string(), "old");
  ASSERT_EQ(chmod(cache.c_str(), 0700), 0);

  SSessionOptions options;
  options.extraEnv = {"LC_ALL=zh_CN.GB18030", "TMPDIR=" + temp.string() + "/",
                      std::string("G_FILENAME_ENCODING=") + c.pszRule};
  ASSERT_TRUE(m_session.Start(options)) << m_session.Diagnostics();
  if (c.bEngineKeepsData) {
    EXPECT_TRUE(SetCookieKeptIn(cache))
        << m_session.Diagnostics() << List(FilesBelow(Program().Root()));
  } else {
    // The page's cookie then lives only as long as the run.
    ASSERT_TRUE(m_session.WaitForLoginPageLoads(1)) << m_session.Diagnostics();
    m_session.Demo().Drive(
        "login", std::string("document.cookie = '") + kCookieName + "=1; max-age=86400; path=/';");
    ASSERT_TRUE(m_session.Demo().WaitForEvents("ready", "", 1));
  }
  EXPECT_FALSE(fs::exists(cache / "old-cookies")) << m_session.Diagnostics();
  EXPECT_FALSE(fs::exists(cache / "Cache" / "f_000001"));
  EXPECT_NE(CScratchFolder::ReadFile(Program().Config().string()).find("ClearCache=0"),
            std::string::npos);

  // Nothing of the engine's anywhere but in that folder: not below the working folder (the scratch
  // folder), not in the other candidate.
  for (const std::string& strFile : FilesBelow(Program().Root())) {
    const bool bInCache = strFile.rfind(cache.string() + "/", 0) == 0;
    const bool bOwnFile = strFile.rfind((Program().Root() / "game").string(), 0) == 0 ||
                          strFile.rfind((Program().Root() / "xdg-").string(), 0) == 0 ||
                          strFile == temp.string() || strFile == cache.string() ||
                          strFile == Program().TempFolder().string() ||
                          strFile == Program().Output().string();
    EXPECT_TRUE(bInCache || bOwnFile) << "the engine's file outside the cache folder: " << strFile;
  }
  if (!c.bEngineKeepsData) {
    EXPECT_EQ(FilesBelow(cache), std::vector<std::string>{})
        << "the engine wrote where it was told not to";
    EXPECT_FALSE(fs::exists(UserCache() / "Cookies"));
    EXPECT_NE(Program().OutputText().find("no site data is kept"), std::string::npos)
        << Program().OutputText();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CacheFolderUnderGb18030,
    testing::Values(
        SLocaleCase{"NamesInUtf8", "", "\xe4\xb8\xb4\xe6\x97\xb6", true, true},
        // The default rule cannot read these bytes: the temporary folder has no name, and the
        // user's cache folder takes the cache.
        SLocaleCase{"NamesInGb18030UnderTheDefaultRule", "", "\xc1\xd9\xca\xb1", false, true},
        // The engine reads every path as UTF-8 and cannot reach this folder by its name.
        SLocaleCase{"NamesInTheLocalesCharacterSet", "@locale", "\xc1\xd9\xca\xb1", true, false}),
    [](const testing::TestParamInfo<SLocaleCase>& info) { return std::string(info.param.name); });

}  // namespace
