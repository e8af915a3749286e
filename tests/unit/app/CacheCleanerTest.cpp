#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"
#include "app/CacheCleaner.h"
#include "app/ClientContext.h"

namespace {

namespace fs = std::filesystem;

// A cache folder inside a temporary folder, and the cleaner's output.
class CacheCleaner : public testing::Test {
 protected:
  std::string Cache() const { return m_temp / "ZQGame"; }

  bool Clear(std::string& strOutput) {
    CClientContext context;
    const std::string strCache = Cache();
    std::wstring strWide(strCache.begin(), strCache.end());
    context.m_strCacheDir = strWide.c_str();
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

TEST_F(CacheCleaner, MissingCacheFolderIsReportedAsInvalidTwice) {
  std::string strOutput;
  EXPECT_TRUE(Clear(strOutput));
  EXPECT_EQ(strOutput, "Path is invalid.\nPath is invalid.\n");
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

TEST_F(CacheCleaner, EntryThatCannotBeDeletedIsReportedAndTheWalkGoesOn) {
  // Read-only files are not made writable first; a read-only folder (attributes 17) counts as
  // a file, so its deletion fails too and its contents stay.
  CScratchFolder::WriteFile(Cache() + "/a-first.txt");
  CScratchFolder::WriteFile(Cache() + "/locked.dat");
  CScratchFolder::WriteFile(Cache() + "/ro-folder/inside.txt");
  CScratchFolder::WriteFile(Cache() + "/z-last/file.txt");
  chmod((Cache() + "/locked.dat").c_str(), 0444);
  chmod((Cache() + "/ro-folder").c_str(), 0555);

  std::string strOutput;
  EXPECT_TRUE(Clear(strOutput));
  EXPECT_FALSE(fs::exists(Cache() + "/a-first.txt"));
  EXPECT_FALSE(fs::exists(Cache() + "/z-last"));
  EXPECT_TRUE(fs::exists(Cache() + "/locked.dat"));
  EXPECT_TRUE(fs::exists(Cache() + "/ro-folder/inside.txt"));
  EXPECT_NE(strOutput.find("locked.dat had been opend by some application, can't delete.\n"),
            std::string::npos) << strOutput;
  EXPECT_NE(strOutput.find("ro-folder had been opend by some application, can't delete.\n"),
            std::string::npos) << strOutput;
}

TEST_F(CacheCleaner, SystemFolderIsKeptAndReported) {
  // The immutable flag is this platform's system attribute; it also guards the folder's
  // entries, so what is inside stays as well.
  CScratchFolder::WriteFile(Cache() + "/system/inside.txt");
  CScratchFolder::WriteFile(Cache() + "/other.txt");
  if (!Chattr("+i", Cache() + "/system")) GTEST_SKIP() << "no immutable flag on this file system";

  std::string strOutput;
  bool bRan = Clear(strOutput);
  Chattr("-i", Cache() + "/system");
  EXPECT_TRUE(bRan);
  EXPECT_TRUE(fs::is_directory(Cache() + "/system"));
  EXPECT_FALSE(fs::exists(Cache() + "/other.txt"));
  EXPECT_NE(strOutput.find("This is system file, can't delete!\n"), std::string::npos) << strOutput;
}

TEST_F(CacheCleaner, PathTooLongForItsBufferIsSkippedNotCut) {
  // Nested folders whose full path passes 260 bytes: the entry beyond stays, and a shorter
  // path that a cut would produce is never touched.
  std::string strDeep = Cache();
  while (strDeep.size() < 300) strDeep += "/" + std::string(40, 'd');
  CScratchFolder::WriteFile(strDeep + "/file.txt");
  CScratchFolder::WriteFile(Cache() + "/plain.txt");

  std::string strOutput;
  EXPECT_TRUE(Clear(strOutput));
  EXPECT_FALSE(fs::exists(Cache() + "/plain.txt"));
  EXPECT_TRUE(fs::exists(strDeep + "/file.txt"));
  EXPECT_NE(strOutput.find("is too long a path, skipped.\n"), std::string::npos) << strOutput;
}

}  // namespace
