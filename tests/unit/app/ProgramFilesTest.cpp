#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/ProgramFiles.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"

namespace {

namespace fs = std::filesystem;
using testtext::Wide;

std::string Narrow(const DuiLib::CDuiString& str) {
  std::string out;
  for (const wchar_t* p = str; *p; ++p) out.push_back(static_cast<char>(*p));  // ASCII paths
  return out;
}

// A program folder and a configuration base folder of their own ($XDG_CONFIG_HOME, restored
// afterwards). Root writes any folder the permission bits forbid it, so the folders that
// cannot be written are immutable ones.
class ProgramFiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_temp.Valid());
    if (const char* pszValue = std::getenv("XDG_CONFIG_HOME")) m_saved = pszValue;
    setenv("XDG_CONFIG_HOME", (m_temp / "config").c_str(), 1);
    fs::create_directories(Program());
  }
  void TearDown() override {
    if (m_bImmutable) Chattr("-i", Program());
    if (m_saved)
      setenv("XDG_CONFIG_HOME", m_saved->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  static bool Chattr(const std::string& strFlag, const std::string& strPath) {
    const std::string strCommand = "chattr " + strFlag + " '" + strPath + "' 2>/dev/null";
    return std::system(strCommand.c_str()) == 0;
  }
  bool LockProgramFolder() { return m_bImmutable = Chattr("+i", Program()); }

  std::string Program() const { return m_temp / "program"; }
  std::string User() const { return m_temp / "config/ZQGame"; }
  std::string ToWrite(const wchar_t* pszName) const { return Narrow(FolderToWrite(Wide(Program()).c_str(), pszName)); }
  std::string ToRead(const wchar_t* pszName) const { return Narrow(FolderToRead(Wide(Program()).c_str(), pszName)); }

  CScratchFolder m_temp;
  std::optional<std::string> m_saved;
  bool m_bImmutable = false;
};

TEST_F(ProgramFiles, WritableFolderKeepsEverythingBesideTheProgramAndLeavesNoProbe) {
  m_temp.Write("config/ZQGame/k7zq_total_info.ini", "[INFO]\ngamename=per-user\n");
  EXPECT_EQ(ToWrite(L"Config.ini"), Program());
  EXPECT_EQ(ToRead(L"k7zq_total_info.ini"), Program()) << "a portable folder ignores per-user copies";
  EXPECT_TRUE(fs::is_empty(Program()));
}

TEST_F(ProgramFiles, UnwritableFolderSendsWritesAndPresentReadsToTheUsersFolder) {
  m_temp.Write("program/k7zq_total_info.ini", "[INFO]\ngamename=packaged\n");
  if (!LockProgramFolder()) GTEST_SKIP() << "no immutable flag on this file system";
  EXPECT_EQ(ToRead(L"k7zq_total_info.ini"), Program()) << "no per-user copy yet";
  EXPECT_FALSE(fs::exists(m_temp / "config")) << "reading makes no folder";

  EXPECT_EQ(ToWrite(L"Config.ini"), User());
  EXPECT_TRUE(fs::is_directory(User()));

  m_temp.Write("config/ZQGame/k7zq_total_info.ini", "[INFO]\ngamename=per-user\n");
  EXPECT_EQ(ToRead(L"k7zq_total_info.ini"), User());
}

TEST_F(ProgramFiles, ReadOnlyFileInAWritableFolderIsWrittenPerUser) {
  m_temp.Write("program/Config.ini", "[Common]\nRunCount=3\n");
  fs::permissions(Program() + "/Config.ini", fs::perms::owner_read);
  EXPECT_EQ(ToWrite(L"Config.ini"), User());
  EXPECT_EQ(ToWrite(L"other.ini"), Program()) << "only that file is kept per user";
}

TEST_F(ProgramFiles, NoUserFolderToBeHadLeavesTheProgramFolder) {
  m_temp.Write("program/Config.ini");
  fs::permissions(Program() + "/Config.ini", fs::perms::owner_read);
  m_temp.Write("file");
  setenv("XDG_CONFIG_HOME", (m_temp / "file/config").c_str(), 1);
  EXPECT_EQ(ToWrite(L"Config.ini"), Program());
  EXPECT_EQ(ToRead(L"Config.ini"), Program());
}

}  // namespace
