#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/InstalledFolder.h"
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

// A program folder this user (root, in the package tests) can write, stamped as installed,
// and a configuration base folder of its own ($XDG_CONFIG_HOME, restored afterwards).
class InstalledFolder : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_temp.Valid());
    if (const char* pszValue = std::getenv("XDG_CONFIG_HOME")) m_saved = pszValue;
    setenv("XDG_CONFIG_HOME", (m_temp / "config").c_str(), 1);
    m_temp.Write("program/k7zq_total_info.ini", "[INFO]\ngamename=packaged\n");
    m_temp.Write(std::string("program/") + Stamp(), "");
  }
  void TearDown() override {
    if (m_saved)
      setenv("XDG_CONFIG_HOME", m_saved->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  static std::string Stamp() { return Narrow(kInstalledStampName); }
  std::string Program() const { return m_temp / "program"; }
  std::string User() const { return m_temp / "config/ZQGame"; }
  std::string ToWrite(const wchar_t* pszName) const { return Narrow(FolderToWrite(Wide(Program()).c_str(), pszName)); }
  std::string ToRead(const wchar_t* pszName) const { return Narrow(FolderToRead(Wide(Program()).c_str(), pszName)); }

  CScratchFolder m_temp;
  std::optional<std::string> m_saved;
};

TEST_F(InstalledFolder, WritableStampedFolderIsTreatedAsOneTheUserCannotWrite) {
  EXPECT_TRUE(IsInstalledFolder(Wide(Program()).c_str()));
  EXPECT_EQ(ToWrite(L"Config.ini"), User());
  EXPECT_EQ(ToRead(L"k7zq_total_info.ini"), Program()) << "no per-user copy yet";
  m_temp.Write("config/ZQGame/k7zq_total_info.ini", "[INFO]\ngamename=per-user\n");
  EXPECT_EQ(ToRead(L"k7zq_total_info.ini"), User());
}

TEST_F(InstalledFolder, WithoutTheStampTheSameFolderKeepsEverythingBesideTheProgram) {
  fs::remove(m_temp / ("program/" + Stamp()));
  EXPECT_FALSE(IsInstalledFolder(Wide(Program()).c_str()));
  m_temp.Write("config/ZQGame/k7zq_total_info.ini", "[INFO]\ngamename=per-user\n");
  EXPECT_EQ(ToWrite(L"Config.ini"), Program());
  EXPECT_EQ(ToRead(L"k7zq_total_info.ini"), Program());
}

}  // namespace
