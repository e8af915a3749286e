#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "win32/kernel.h"

namespace {

namespace fs = std::filesystem;

using testtext::Wide;

// What stands at the target name before a move without MOVEFILE_REPLACE_EXISTING.
struct TakenCase {
  const char* name;
  void (*arrange)(const std::string& strTarget);
};

void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.name; }

const TakenCase kTaken[] = {
    {"File", [](const std::string& t) { CScratchFolder::WriteFile(t, "theirs"); }},
    {"DanglingLink", [](const std::string& t) { fs::create_symlink(t + ".nowhere", t); }},
    {"Folder", [](const std::string& t) { fs::create_directories(t); }},
};

class MoveFileWithoutReplace : public testing::TestWithParam<TakenCase> {};

// A first start that lost the race must never replace what the winner put there.
TEST_P(MoveFileWithoutReplace, LeavesATakenNameAloneAndSaysSo) {
  CScratchFolder folder;
  folder.Write("new", "mine");
  GetParam().arrange(folder / "target");
  const auto before = fs::symlink_status(folder / "target").type();
  SetLastError(0);
  EXPECT_FALSE(MoveFileExW(Wide(folder / "new").c_str(), Wide(folder / "target").c_str(), MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(fs::symlink_status(folder / "target").type(), before);
  EXPECT_EQ(CScratchFolder::ReadFile(folder / "new"), "mine");
}

INSTANTIATE_TEST_SUITE_P(Targets, MoveFileWithoutReplace, testing::ValuesIn(kTaken), ByCaseName());

TEST(MoveFile, RenamesOntoAFreeNameOrReplacesWhenAskedAndRefusesOtherFlags) {
  CScratchFolder folder;
  folder.Write("a", "one");
  ASSERT_TRUE(MoveFileExW(Wide(folder / "a").c_str(), Wide(folder / "b").c_str(), 0));
  EXPECT_FALSE(fs::exists(folder / "a"));
  EXPECT_EQ(CScratchFolder::ReadFile(folder / "b"), "one");
  folder.Write("c", "two");
  ASSERT_TRUE(MoveFileExW(Wide(folder / "c").c_str(), Wide(folder / "b").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(CScratchFolder::ReadFile(folder / "b"), "two");
  EXPECT_FALSE(MoveFileExW(Wide(folder / "b").c_str(), Wide(folder / "d").c_str(), 0x2 /* COPY_ALLOWED */));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(MoveFileExW(Wide(folder / "missing").c_str(), Wide(folder / "d").c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(CopyFile, CopiesBytesAndModeAndKeepsATakenNameWhenAsked) {
  CScratchFolder folder;
  folder.Write("from", std::string("\xFF\xFE[\0S\0]\0", 8));
  ASSERT_EQ(chmod((folder / "from").c_str(), 0640), 0);
  ASSERT_TRUE(CopyFileW(Wide(folder / "from").c_str(), Wide(folder / "to").c_str(), TRUE));
  EXPECT_EQ(CScratchFolder::ReadFile(folder / "to"), CScratchFolder::ReadFile(folder / "from"));
  struct stat info {};
  ASSERT_EQ(stat((folder / "to").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  folder.Write("taken", "theirs");
  EXPECT_FALSE(CopyFileW(Wide(folder / "from").c_str(), Wide(folder / "taken").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(CScratchFolder::ReadFile(folder / "taken"), "theirs");
  ASSERT_TRUE(CopyFileW(Wide(folder / "from").c_str(), Wide(folder / "taken").c_str(), FALSE));
  EXPECT_EQ(CScratchFolder::ReadFile(folder / "taken"), CScratchFolder::ReadFile(folder / "from"));
  // A folder is no file to copy.
  fs::create_directories(folder / "dir");
  EXPECT_FALSE(CopyFileW(Wide(folder / "dir").c_str(), Wide(folder / "dir-copy").c_str(), TRUE));
  EXPECT_FALSE(fs::exists(folder / "dir-copy"));
}

}  // namespace
