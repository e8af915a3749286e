#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "app/ProgramFiles.h"
#include "support/CaseName.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "win32/kernel.h"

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
  static std::set<std::string> Entries(const std::string& strFolder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(strFolder)) names.insert(entry.path().filename().string());
    return names;
  }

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

// Another user who can put entries in the program folder, or change Config.ini, could plant a
// link there for the program to write its settings through, into any file the user may
// write. Such a folder counts as one the user cannot write: the settings go per user, and
// whatever the link leads to stays as it was.
struct SSteerCase {
  const char* name;
  // Makes the program folder (or its Config.ini) one that someone else can steer; "elsewhere"
  // is a folder of the victim's, holding target.ini.
  void (*plant)(const std::string& strProgram, const std::string& strElsewhere);
  bool bNeedsRoot = false;  // gives something to another user
};

void PrintTo(const SSteerCase& c, std::ostream* pOut) { *pOut << c.name; }

// A group the user is not alone in: root's own group is the administrators'.
gid_t SharedGroup() { return getegid() == 0 ? 65534 : getegid(); }

const SSteerCase kSteerCases[] = {
    {"FolderEveryoneMayWrite", [](const std::string& strProgram, const std::string&) { chmod(strProgram.c_str(), 0777); }},
    // The sticky bit keeps others from renaming the user's files, not from creating a name
    // before the program does.
    {"FolderEveryoneMayWriteWithTheStickyBit",
     [](const std::string& strProgram, const std::string&) { chmod(strProgram.c_str(), 01777); }},
    {"FolderItsGroupMayWrite",
     [](const std::string& strProgram, const std::string&) {
       ASSERT_EQ(chown(strProgram.c_str(), static_cast<uid_t>(-1), SharedGroup()), 0);
       chmod(strProgram.c_str(), 0775);
     }},
    {"ConfigIniIsALinkPlantedToElsewhere",
     [](const std::string& strProgram, const std::string& strElsewhere) {
       fs::create_symlink(strElsewhere + "/target.ini", strProgram + "/Config.ini");
     }},
    {"ConfigIniIsALinkToAFileNotYetThere",
     [](const std::string& strProgram, const std::string& strElsewhere) {
       fs::create_symlink(strElsewhere + "/new.ini", strProgram + "/Config.ini");
     }},
    {"ConfigIniOthersMayWrite",
     [](const std::string& strProgram, const std::string&) {
       CScratchFolder::WriteFile(strProgram + "/Config.ini", "[Common]\nRunCount=3\n");
       chmod((strProgram + "/Config.ini").c_str(), 0666);
     }},
    {"ConfigIniBelongsToAnotherUser",
     [](const std::string& strProgram, const std::string&) {
       CScratchFolder::WriteFile(strProgram + "/Config.ini", "[Common]\nRunCount=3\n");
       ASSERT_EQ(chown((strProgram + "/Config.ini").c_str(), 65534, 65534), 0);
     },
     true},
};

class ProgramFolderOthersCouldSteer : public ProgramFiles, public testing::WithParamInterface<SSteerCase> {};

TEST_P(ProgramFolderOthersCouldSteer, SettingsAreWrittenPerUserAndTheLinkTargetIsUntouched) {
  if (GetParam().bNeedsRoot && geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::string strElsewhere = m_temp / "elsewhere";
  m_temp.Write("elsewhere/target.ini", "[Victim]\nKept=1\n");
  GetParam().plant(Program(), strElsewhere);
  const std::set<std::string> planted = Entries(Program());

  EXPECT_EQ(ToWrite(L"Config.ini"), User());
  // What start-up does with the answer, whichever it is.
  const std::wstring strConfig = Wide(ToWrite(L"Config.ini") + "/Config.ini");
  ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"RunCount", L"1", strConfig.c_str()));
  EXPECT_EQ(CScratchFolder::ReadFile(User() + "/Config.ini"), "[Common]\nRunCount=1\n");
  EXPECT_EQ(CScratchFolder::ReadFile(strElsewhere + "/target.ini"), "[Victim]\nKept=1\n");
  EXPECT_FALSE(fs::exists(strElsewhere + "/new.ini"));
  EXPECT_EQ(Entries(Program()), planted) << "nothing written beside the program, no probe left";
}

INSTANTIATE_TEST_SUITE_P(Plants, ProgramFolderOthersCouldSteer, testing::ValuesIn(kSteerCases), ByCaseName());

}  // namespace
