#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "win32/kernel.h"

namespace {

namespace fs = std::filesystem;
using testtext::Wide;

TEST(DeleteFile, DeletesAFileOrALinkItselfAndNothingElse) {
  CScratchFolder temp;
  temp.Write("file");
  temp.Write("target");
  ASSERT_EQ(symlink((temp / "target").c_str(), (temp / "link").c_str()), 0);

  EXPECT_TRUE(DeleteFileW(Wide(temp / "file").c_str()));
  EXPECT_FALSE(fs::exists(temp / "file"));
  EXPECT_TRUE(DeleteFileW(Wide(temp / "link").c_str()));
  EXPECT_FALSE(fs::is_symlink(temp / "link"));
  EXPECT_TRUE(fs::exists(temp / "target")) << "a link's target stays";
}

TEST(DeleteFile, RefusalsKeepTheEntryAndSayWhy) {
  CScratchFolder temp;
  fs::create_directories(temp / "folder");
  temp.Write("read-only");
  fs::permissions(temp / "read-only", fs::perms::owner_read);
  struct Case {
    const char* name;
    DWORD dwError;
  };
  for (const Case& c : {Case{"missing", ERROR_FILE_NOT_FOUND}, Case{"folder", ERROR_ACCESS_DENIED},
                        Case{"read-only", ERROR_ACCESS_DENIED}}) {
    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(Wide(temp / c.name).c_str())) << c.name;
    EXPECT_EQ(GetLastError(), c.dwError) << c.name;
  }
  EXPECT_TRUE(fs::is_directory(temp / "folder"));
  EXPECT_TRUE(fs::exists(temp / "read-only"));
  EXPECT_FALSE(DeleteFileW(nullptr));
  EXPECT_FALSE(DeleteFileW(L""));
}

}  // namespace
