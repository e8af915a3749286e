#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/ScratchFolder.h"
#include "app/CacheCleaner.h"
#include "app/CacheFolder.h"
#include "app/ClientContext.h"
#include "app/TextConv.h"
#include "win32/kernel.h"

namespace {

namespace fs = std::filesystem;

// The tests' paths are the file system's bytes, UTF-8 by the layer's default file-name rule.
std::wstring Widen(const std::string& strUtf8) {
  const int nWide = MultiByteToWideChar(CP_UTF8, 0, strUtf8.c_str(), -1, nullptr, 0);
  if (nWide <= 0) return std::wstring();
  std::wstring strWide(static_cast<size_t>(nWide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, strUtf8.c_str(), -1, strWide.data(), nWide);
  strWide.pop_back();
  return strWide;
}

// A cache folder inside a temporary folder, and the cleaner's output.
class CacheCleaner : public testing::Test {
 protected:
  std::string Cache() const { return m_temp / "ZQGame"; }

  bool Clear(std::string& strOutput) {
    CClientContext context;
    context.m_strCacheDir = Widen(Cache()).c_str();
    testing::internal::CaptureStdout();
    bool bRan = context.ClearCache();
    std::fflush(stdout);
    strOutput = testing::internal::GetCapturedStdout();
    return bRan;
  }

  static bool Chattr(const std::string& strFlag, const std::string& strPath) {
    std::string strCommand = "chattr " + strFlag + " '" + strPath + "' 2>/dev/null";
    return std::system(strCommand.c_str()) == 0;
  }

  CScratchFolder m_temp;
};

TEST_F(CacheCleaner, EmptiesNestedFoldersKeepsTheCacheFolderAndReportsTheSecondPass) {
  CScratchFolder::WriteFile(Cache() + "/Cookies");
  CScratchFolder::WriteFile(Cache() + "/.hidden");
  CScratchFolder::WriteFile(Cache() + "/Cache/index");
  CScratchFolder::WriteFile(Cache() + "/Cache/data/0001");
  CScratchFolder::WriteFile(Cache() + "/Local Storage/deep/deeper/file.db");
  fs::create_directories(Cache() + "/empty");
  fs::create_directories(Cache() + "/.hidden-folder/x");

  std::string strOutput;
  EXPECT_TRUE(Clear(strOutput));
  EXPECT_TRUE(fs::is_directory(Cache()));
  EXPECT_TRUE(fs::is_empty(Cache()));
  EXPECT_EQ(strOutput, "Path is invalid.\n");
}

TEST_F(CacheCleaner, DeclinesTheBareFolderNameAndNothing) {
  for (const wchar_t* pszDir : {L"ZQGame", L""}) {
    CClientContext context;
    context.m_strCacheDir = pszDir;
    EXPECT_FALSE(context.ClearCache()) << "declines \"" << std::string(pszDir, pszDir + wcslen(pszDir)) << '"';
  }
}

// --- Folders the cleaner must not work in ----------------------------------------------------

// How a case arranges the cache folder; false with the reason when it cannot here.
using Arrange = bool (*)(const std::string& strTemp, const std::string& strCache,
                         std::string& strWhyNot);

struct SFolderCase {
  const char* pszLabel;
  Arrange arrange;
  const char* pszRisk;  // the end of the decline line; null when the folder is cleaned
};

void PrintTo(const SFolderCase& c, std::ostream* pOut) { *pOut << c.pszLabel; }

bool NeedsRoot(std::string& strWhyNot) {
  if (geteuid() == 0) return true;
  strWhyNot = "giving a folder to another user needs root";
  return false;
}

// 65534 is the unprivileged "nobody" and "nogroup" of Debian.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

const SFolderCase kFolderCases[] = {
    {"LinkToAnotherFolder",
     [](const std::string& strTemp, const std::string& strCache, std::string&) {
       // The player's own folder, reached through a link where the cache folder should be.
       CScratchFolder::WriteFile(strTemp + "/players-folder/letter.txt", "keep");
       CScratchFolder::WriteFile(strTemp + "/players-folder/photos/1.jpg", "keep");
       fs::create_directory_symlink(strTemp + "/players-folder", strCache);
       return true;
     },
     "it is a link"},
    {"Missing", [](const std::string&, const std::string&, std::string&) { return true; },
     "it does not exist"},
    {"OwnedByAnotherUser",
     [](const std::string&, const std::string& strCache, std::string& strWhyNot) {
       return NeedsRoot(strWhyNot) && chown(strCache.c_str(), kOtherUser, kOtherGroup) == 0;
     },
     "it is not owned by this user"},
    {"EveryoneMayWrite",
     [](const std::string&, const std::string& strCache, std::string&) {
       return chmod(strCache.c_str(), 0777) == 0;
     },
     "other users can write to it"},
    {"EveryoneMayAddEntriesThoughSticky",
     [](const std::string&, const std::string& strCache, std::string&) {
       // Others cannot remove the user's entries, but may add their own and swap them.
       return chmod(strCache.c_str(), 01777) == 0;
     },
     "other users can write to it"},
    {"AnotherGroupMayWrite",
     [](const std::string&, const std::string& strCache, std::string& strWhyNot) {
       return NeedsRoot(strWhyNot) && chown(strCache.c_str(), geteuid(), kOtherGroup) == 0 &&
              chmod(strCache.c_str(), 0770) == 0;
     },
     "other users can write to it"},
    {"TemporaryFolderLetsOthersSwapIt",
     [](const std::string& strTemp, const std::string&, std::string&) {
       return chmod(strTemp.c_str(), 0777) == 0;
     },
     "other users can write to it"},
    // The shared /tmp: everyone may write there, but only to their own entries.
    {"PrivateFolderInASharedTemporaryFolder",
     [](const std::string& strTemp, const std::string& strCache, std::string&) {
       return chmod(strTemp.c_str(), 01777) == 0 && chmod(strCache.c_str(), 0700) == 0;
     },
     nullptr},
    {"FolderOthersMayOnlyRead",
     [](const std::string&, const std::string& strCache, std::string&) {
       return chmod(strCache.c_str(), 0755) == 0;
     },
     nullptr},
};

class CacheFolderCases : public CacheCleaner, public testing::WithParamInterface<SFolderCase> {};

TEST_P(CacheFolderCases, CleanerWorksOnlyInTheUsersOwnFolder) {
  const SFolderCase& c = GetParam();
  const std::string strLabel = c.pszLabel;
  const bool bLink = strLabel == "LinkToAnotherFolder";
  const bool bMissing = strLabel == "Missing";
  if (!bLink && !bMissing) {
    CScratchFolder::WriteFile(Cache() + "/Cookies", "old");
    CScratchFolder::WriteFile(Cache() + "/Cache/data_0", "old");
  }
  std::string strWhyNot;
  if (!c.arrange(m_temp / "", Cache(), strWhyNot)) GTEST_SKIP() << strWhyNot;

  std::string strOutput;
  const bool bRan = Clear(strOutput);
  if (!c.pszRisk) {
    EXPECT_TRUE(bRan);
    EXPECT_TRUE(fs::is_empty(Cache()));
    return;
  }
  EXPECT_FALSE(bRan) << "a decline keeps the request";
  EXPECT_EQ(strOutput, WideToAnsi(Widen(Cache()).c_str()) + " is not cleaned: " + c.pszRisk + ".\n");
  if (bLink) {
    EXPECT_EQ(CScratchFolder::ReadFile(m_temp / "players-folder/letter.txt"), "keep");
    EXPECT_EQ(CScratchFolder::ReadFile(m_temp / "players-folder/photos/1.jpg"), "keep");
  } else if (!bMissing) {
    EXPECT_TRUE(fs::exists(Cache() + "/Cookies"));
    EXPECT_TRUE(fs::exists(Cache() + "/Cache/data_0"));
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, CacheFolderCases, testing::ValuesIn(kFolderCases),
                         [](const testing::TestParamInfo<SFolderCase>& info) {
                           return std::string(info.param.pszLabel);
                         });

TEST_F(CacheCleaner, CreatedCacheFolderIsTheUsersAloneAndPassesItsOwnCheck) {
  // Created for the user alone whatever the umask would allow; the cleaner then accepts it.
  const mode_t previous = umask(0);
  const bool bCreated = CreateCacheFolder(Widen(Cache()).c_str());
  umask(previous);
  ASSERT_TRUE(bCreated);
  struct stat info {};
  ASSERT_EQ(lstat(Cache().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(CacheFolderRisk(Widen(Cache()).c_str()), nullptr);

  // What stands at the name already is kept as it is, a link included, and then declined.
  fs::remove(Cache());
  fs::create_directory(m_temp / "elsewhere");
  fs::create_directory_symlink(m_temp / "elsewhere", Cache());
  EXPECT_TRUE(CreateCacheFolder(Widen(Cache()).c_str()));
  EXPECT_TRUE(fs::is_symlink(Cache()));
  EXPECT_STREQ(CacheFolderRisk(Widen(Cache()).c_str()), "it is a link");
  // The bare name of a failed temporary-folder query names no folder to create.
  EXPECT_FALSE(CreateCacheFolder(L"ZQGame"));
}

TEST_F(CacheCleaner, SymbolicLinksAreDeletedAsLinksAndTheirTargetsStay) {
  CScratchFolder::WriteFile(m_temp / "outside/precious.txt", "keep me");
  CScratchFolder::WriteFile(Cache() + "/inside/also.txt", "keep me too");
  fs::create_directories(Cache());
  fs::create_directory_symlink(m_temp / "outside", Cache() + "/link-to-outside");
  fs::create_symlink(m_temp / "outside/precious.txt", Cache() + "/link-to-file");
  fs::create_directory_symlink(Cache() + "/inside", Cache() + "/a-link-to-inside");
  fs::create_symlink(m_temp / "nowhere", Cache() + "/dangling");

  std::string strOutput;
  EXPECT_TRUE(Clear(strOutput));
  EXPECT_TRUE(fs::is_empty(Cache()));
  EXPECT_EQ(CScratchFolder::ReadFile(m_temp / "outside/precious.txt"), "keep me");
}

// Whatever stays keeps the player's request: the cleaner answers true only for an empty folder.
TEST_F(CacheCleaner, EntryThatCannotBeDeletedIsReportedTheWalkGoesOnAndTheRequestStays) {
  // Read-only files are not made writable first; a read-only folder (attributes 17) counts as
  // a file, so its deletion fails too and its contents stay.
  CScratchFolder::WriteFile(Cache() + "/a-first.txt");
  CScratchFolder::WriteFile(Cache() + "/locked.dat");
  CScratchFolder::WriteFile(Cache() + "/ro-folder/inside.txt");
  CScratchFolder::WriteFile(Cache() + "/z-last/file.txt");
  chmod((Cache() + "/locked.dat").c_str(), 0444);
  chmod((Cache() + "/ro-folder").c_str(), 0555);

  std::string strOutput;
  EXPECT_FALSE(Clear(strOutput)) << "files stayed";
  EXPECT_FALSE(fs::exists(Cache() + "/a-first.txt"));
  EXPECT_FALSE(fs::exists(Cache() + "/z-last"));
  EXPECT_TRUE(fs::exists(Cache() + "/locked.dat"));
  EXPECT_TRUE(fs::exists(Cache() + "/ro-folder/inside.txt"));
  EXPECT_NE(strOutput.find("locked.dat had been opend by some application, can't delete.\n"),
            std::string::npos) << strOutput;
  EXPECT_NE(strOutput.find("ro-folder had been opend by some application, can't delete.\n"),
            std::string::npos) << strOutput;
}

TEST_F(CacheCleaner, SystemFolderIsKeptReportedAndTheRequestStays) {
  // The immutable flag is this platform's system attribute; it also guards the folder's
  // entries, so what is inside stays as well.
  CScratchFolder::WriteFile(Cache() + "/system/inside.txt");
  CScratchFolder::WriteFile(Cache() + "/other.txt");
  if (!Chattr("+i", Cache() + "/system")) GTEST_SKIP() << "no immutable flag on this file system";

  std::string strOutput;
  bool bRan = Clear(strOutput);
  Chattr("-i", Cache() + "/system");
  EXPECT_FALSE(bRan) << "the system folder stayed";
  EXPECT_TRUE(fs::is_directory(Cache() + "/system"));
  EXPECT_FALSE(fs::exists(Cache() + "/other.txt"));
  EXPECT_NE(strOutput.find("This is system file, can't delete!\n"), std::string::npos) << strOutput;
}

TEST_F(CacheCleaner, PathTooLongForItsBufferIsSkippedNotCutAndTheRequestStays) {
  // Nested folders whose full path passes 260 bytes: the entry beyond stays, and a shorter
  // path that a cut would produce is never touched.
  std::string strDeep = Cache();
  while (strDeep.size() < 300) strDeep += "/" + std::string(40, 'd');
  CScratchFolder::WriteFile(strDeep + "/file.txt");
  CScratchFolder::WriteFile(Cache() + "/plain.txt");

  std::string strOutput;
  EXPECT_FALSE(Clear(strOutput)) << "the deep entry stayed";
  EXPECT_FALSE(fs::exists(Cache() + "/plain.txt"));
  EXPECT_TRUE(fs::exists(strDeep + "/file.txt"));
  EXPECT_NE(strOutput.find("is too long a path, skipped.\n"), std::string::npos) << strOutput;
}

}  // namespace
