// The choice of the browser cache folder at start-up. Every case runs the choice in a child of this
// test program with the environment it names (locale, file-name rule, temporary and cache folders):
// the layer reads the ANSI code page and the file-name rule once per process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CacheDirChoice.h"
#include "app/CacheFolder.h"
#include "app/ClientContext.h"
#include "support/ChildRun.h"
#include "support/CaseName.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "win32/kernel.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testtext::Wide;

// 65534 is the unprivileged "nobody" and "nogroup" of Debian.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

constexpr char kChildMark[] = "ZQGAME_CACHE_CHOICE_CHILD";
constexpr char kScratchVariable[] = "ZQGAME_CACHE_CHOICE_SCRATCH";

enum class EChosen { TemporaryFolder, UserCacheFolder, None };

// Arranges the folders inside the scratch folder before the choice; false with the reason when it
// cannot be done here. strTemp is the temporary folder, strCache the user's cache folder (both
// exist, 0700).
using Arrange = bool (*)(const std::string& strScratch, const std::string& strTemp,
                         const std::string& strCache, std::string& strWhyNot);

struct SChoiceCase {
  const char* name;
  const char* pszLocale;    // LC_ALL of the run
  const char* pszRule;      // G_FILENAME_ENCODING, or null for GLib's default (UTF-8)
  const char* pszTempName;  // the temporary folder's name as the file system holds it
  const char* pszTempText;  // and as text (UTF-8)
  Arrange arrange;
  EChosen chosen;
  const char* pszNote;  // what the diagnostic line says, or null for no line
};

bool NeedsRoot(std::string& strWhyNot) {
  if (geteuid() == 0) return true;
  strWhyNot = "giving a folder to another user needs root";
  return false;
}

bool Nothing(const std::string&, const std::string&, const std::string&, std::string&) {
  return true;
}

bool OwnPrivateFolder(const std::string&, const std::string& strTemp, const std::string&,
                      std::string&) {
  CScratchFolder::WriteFile(strTemp + "/ZQGame/Cookies", "the player's");
  return chmod((strTemp + "/ZQGame").c_str(), 0700) == 0;
}

bool LinkToThePlayersFolder(const std::string& strScratch, const std::string& strTemp,
                            const std::string&, std::string&) {
  CScratchFolder::WriteFile(strScratch + "/documents/letter.txt", "keep");
  fs::create_directory_symlink(strScratch + "/documents", strTemp + "/ZQGame");
  return true;
}

bool FolderEveryoneMayWrite(const std::string&, const std::string& strTemp, const std::string&,
                            std::string&) {
  fs::create_directory(strTemp + "/ZQGame");
  return chmod((strTemp + "/ZQGame").c_str(), 0777) == 0;
}

// The shared temporary folder in which another user made the folder first, open to all.
bool AnotherUsersFolderInASharedTemporaryFolder(const std::string&, const std::string& strTemp,
                                                const std::string&, std::string& strWhyNot) {
  if (!NeedsRoot(strWhyNot)) return false;
  fs::create_directory(strTemp + "/ZQGame");
  return chmod(strTemp.c_str(), 01777) == 0 && chmod((strTemp + "/ZQGame").c_str(), 0777) == 0 &&
         chown((strTemp + "/ZQGame").c_str(), kOtherUser, kOtherGroup) == 0;
}

bool AnotherUsersPrivateFolder(const std::string&, const std::string& strTemp, const std::string&,
                               std::string& strWhyNot) {
  if (!NeedsRoot(strWhyNot)) return false;
  fs::create_directory(strTemp + "/ZQGame");
  return chmod((strTemp + "/ZQGame").c_str(), 0700) == 0 &&
         chown((strTemp + "/ZQGame").c_str(), kOtherUser, kOtherGroup) == 0;
}

// Without the sticky bit anyone may rename the player's folder away and put another there.
bool TemporaryFolderOthersMayWrite(const std::string&, const std::string& strTemp,
                                   const std::string&, std::string&) {
  return chmod(strTemp.c_str(), 0777) == 0;
}

bool SharedTemporaryFolder(const std::string&, const std::string& strTemp, const std::string&,
                           std::string&) {
  return chmod(strTemp.c_str(), 01777) == 0;
}

bool NeitherFolderIsSafe(const std::string& strScratch, const std::string& strTemp,
                         const std::string& strCache, std::string& strWhyNot) {
  fs::create_directory(strCache + "/ZQGame");
  return LinkToThePlayersFolder(strScratch, strTemp, strCache, strWhyNot) &&
         chmod((strCache + "/ZQGame").c_str(), 0777) == 0;
}

constexpr char kUtf8Temp[] = "\xe4\xb8\xb4\xe6\x97\xb6";  // 临时 in UTF-8
constexpr char kGbTemp[] = "\xc1\xd9\xca\xb1";            // 临时 in GB18030
const std::string kLongTemp = "tmp/" + std::string(250, 'l');

const SChoiceCase kCases[] = {
    {"OwnPrivateFolderIsUsed", "C.UTF-8", nullptr, "tmp", "tmp", OwnPrivateFolder,
     EChosen::TemporaryFolder, nullptr},
    {"MissingFolderIsMadeInTheTemporaryFolder", "C.UTF-8", nullptr, "tmp", "tmp", Nothing,
     EChosen::TemporaryFolder, nullptr},
    {"PrivateFolderInASharedTemporaryFolderIsUsed", "C.UTF-8", nullptr, "tmp", "tmp",
     SharedTemporaryFolder, EChosen::TemporaryFolder, nullptr},
    {"LinkFallsBackToTheUserCacheFolder", "C.UTF-8", nullptr, "tmp", "tmp", LinkToThePlayersFolder,
     EChosen::UserCacheFolder, "it is a link"},
    {"FolderEveryoneMayWriteFallsBack", "C.UTF-8", nullptr, "tmp", "tmp", FolderEveryoneMayWrite,
     EChosen::UserCacheFolder, "other users can write to it"},
    {"AnotherUsersFolderInASharedTemporaryFolderFallsBack", "C.UTF-8", nullptr, "tmp", "tmp",
     AnotherUsersFolderInASharedTemporaryFolder, EChosen::UserCacheFolder,
     "it is not owned by this user"},
    {"AnotherUsersPrivateFolderFallsBack", "C.UTF-8", nullptr, "tmp", "tmp",
     AnotherUsersPrivateFolder, EChosen::UserCacheFolder, "it is not owned by this user"},
    {"TemporaryFolderOthersMaySwapFallsBack", "C.UTF-8", nullptr, "tmp", "tmp",
     TemporaryFolderOthersMayWrite, EChosen::UserCacheFolder, "other users can write to it"},
    {"NeitherFolderSafeKeepsNoSiteData", "C.UTF-8", nullptr, "tmp", "tmp", NeitherFolderIsSafe,
     EChosen::None, "no site data is kept"},
    // The longest cache path the cleaner's buffers hold is 259 characters.
    {"TemporaryFolderTooLongFallsBack", "C.UTF-8", nullptr, kLongTemp.c_str(), kLongTemp.c_str(),
     Nothing, EChosen::UserCacheFolder, "the temporary folder cannot be named"},
    // Chinese temporary folders under a GB18030 locale: the absolute path is kept, whichever way
    // the file system holds the name.
    {"Gb18030LocaleKeepsAUtf8NamedTemporaryFolder", "zh_CN.GB18030", nullptr, kUtf8Temp, kUtf8Temp,
     Nothing, EChosen::TemporaryFolder, nullptr},
    {"Gb18030LocaleKeepsAGb18030NamedTemporaryFolder", "zh_CN.GB18030", "@locale", kGbTemp,
     kUtf8Temp, Nothing, EChosen::TemporaryFolder, nullptr},
    // Bytes that GLib's default rule cannot read name no temporary folder; a bare "ZQGame" would
    // have put the data below the working folder.
    {"Gb18030NamedTemporaryFolderUnderUtf8NamesFallsBack", "zh_CN.GB18030", nullptr, kGbTemp, "",
     Nothing, EChosen::UserCacheFolder, "the temporary folder cannot be named"},
    // The cleaner's narrow path could not name a Chinese folder in a Latin-1 locale.
    {"Latin1LocaleCannotNameAChineseTemporaryFolder", "en_US.ISO-8859-1", nullptr, kUtf8Temp,
     kUtf8Temp, Nothing, EChosen::UserCacheFolder,
     "cannot be written in this locale's character set"},
};

void PrintTo(const SChoiceCase& c, std::ostream* pOut) { *pOut << c.name; }

class CacheDirChoice : public testing::TestWithParam<SChoiceCase> {
 protected:
  static std::string Expected(const std::string& strScratch, const SChoiceCase& c) {
    switch (c.chosen) {
      case EChosen::TemporaryFolder:
        return strScratch + "/" + c.pszTempText + "/ZQGame";
      case EChosen::UserCacheFolder:
        return strScratch + "/cache/ZQGame";
      case EChosen::None:
        break;
    }
    return std::string();
  }

  // In the child: the choice, its line, and the cleaner reaching the folder the wide name made.
  static void ChooseInChild(const SChoiceCase& c) {
    const std::string strExpected = Expected(std::getenv(kScratchVariable), c);
    std::string strNote;
    const std::wstring strChosen = ChooseCacheDir(strNote).GetData();
    EXPECT_EQ(strChosen, Wide(strExpected));
    if (c.pszNote) {
      EXPECT_NE(strNote.find(c.pszNote), std::string::npos) << strNote;
      EXPECT_EQ(strNote.find('\n'), strNote.size() - 1) << "one line: " << strNote;
    } else {
      EXPECT_EQ(strNote, "");
    }
    if (strChosen.empty()) return;
    EXPECT_EQ(CacheFolderRisk(strChosen.c_str()), nullptr);
    const std::wstring strProbe = strChosen + L"/probe.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"Probe", L"Written", L"1", strProbe.c_str()));
    CClientContext context;
    context.m_strCacheDir = strChosen.c_str();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(context.ClearCache());
    const std::string strCleaner = testing::internal::GetCapturedStdout();
    EXPECT_EQ(GetFileAttributesW(strProbe.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the cleaner did not reach the chosen folder: " << strCleaner;
  }
};

TEST_P(CacheDirChoice, PlayersOwnFolderOrNone) {
  const SChoiceCase& c = GetParam();
  if (std::getenv(kChildMark)) {
    ChooseInChild(c);
    return;
  }
  locale_t hLocale = newlocale(LC_CTYPE_MASK, c.pszLocale, static_cast<locale_t>(nullptr));
  if (!hLocale)
    GTEST_SKIP() << "no " << c.pszLocale << " locale (tools/install-deps.sh generates it)";
  freelocale(hLocale);

  CScratchFolder scratch;
  ASSERT_TRUE(scratch.Valid());
  const std::string strScratch = scratch / "";
  const std::string strTemp = scratch / c.pszTempName;
  const std::string strCache = scratch / "cache";
  fs::create_directories(strTemp);
  fs::create_directories(strCache);
  fs::create_directories(scratch / "home");
  for (const std::string& strFolder : {strScratch, strTemp, strCache})
    ASSERT_EQ(chmod(strFolder.c_str(), 0700), 0);
  std::string strWhyNot;
  if (!c.arrange(strScratch, strTemp, strCache, strWhyNot)) GTEST_SKIP() << strWhyNot;
  struct stat tempBefore {};
  lstat((strTemp + "/ZQGame").c_str(), &tempBefore);

  std::vector<std::string> env =
      testchild::EnvironmentWithout({"LC_ALL=", "LANG=", "LC_CTYPE=", "TMPDIR=", "XDG_CACHE_HOME=", "HOME=",
                                     "G_FILENAME_ENCODING=", "G_BROKEN_FILENAMES="});
  env.push_back(std::string("LC_ALL=") + c.pszLocale);
  env.push_back("TMPDIR=" + strTemp + "/");
  env.push_back("XDG_CACHE_HOME=" + strCache);
  env.push_back("HOME=" + (scratch / "home"));
  if (c.pszRule) env.push_back(std::string("G_FILENAME_ENCODING=") + c.pszRule);
  env.push_back(std::string(kScratchVariable) + "=" + strScratch);
  env.push_back(std::string(kChildMark) + "=1");
  EXPECT_TRUE(testchild::RunThisTestWith(env));

  // The chosen folder is the user's alone, by its bytes on the file system.
  const std::string strChosen = c.chosen == EChosen::TemporaryFolder   ? strTemp + "/ZQGame"
                                : c.chosen == EChosen::UserCacheFolder ? strCache + "/ZQGame"
                                                                       : std::string();
  if (!strChosen.empty()) {
    struct stat info {};
    ASSERT_EQ(lstat(strChosen.c_str(), &info), 0) << strChosen;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
  }
  // A folder passed over is left exactly as it was found.
  if (c.chosen != EChosen::TemporaryFolder) {
    struct stat tempAfter {};
    lstat((strTemp + "/ZQGame").c_str(), &tempAfter);
    EXPECT_EQ(tempAfter.st_mode, tempBefore.st_mode);
    EXPECT_EQ(tempAfter.st_uid, tempBefore.st_uid);
    EXPECT_EQ(tempAfter.st_mtime, tempBefore.st_mtime);
    if (fs::is_symlink(strTemp + "/ZQGame")) {
      EXPECT_EQ(CScratchFolder::ReadFile(scratch / "documents/letter.txt"), "keep");
      EXPECT_EQ(
          std::distance(fs::directory_iterator(scratch / "documents"), fs::directory_iterator()),
          1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, CacheDirChoice, testing::ValuesIn(kCases), ByCaseName());

}  // namespace
