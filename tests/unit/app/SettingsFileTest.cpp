#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <ostream>
#include <string>

#include "app/SettingsFile.h"
#include "app/Startup.h"
#include "support/CaseName.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "win32/kernel.h"

namespace {

namespace fs = std::filesystem;

using testtext::Wide;

std::set<std::string> Entries(const std::string& strFolder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(strFolder)) names.insert(entry.path().filename());
  return names;
}

// --- The sweep of temporary files ----------------------------------------------------------

struct SweepCase {
  const char* name;
  const char* pszEntry;
  bool bFolder;
  bool bOld;       // last written two minutes ago, else just now
  bool bRemoved;
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class StaleTemporaryFiles : public testing::TestWithParam<SweepCase> {};

TEST_P(StaleTemporaryFiles, OnlyOldFilesOfTheExactPatternGo) {
  const SweepCase& c = GetParam();
  CScratchFolder folder;
  const std::string strEntry = folder / c.pszEntry;
  if (c.bFolder)
    fs::create_directories(strEntry);
  else
    folder.Write(c.pszEntry, "[Common]\nClearCache=0\n");
  folder.Write("Config.ini", "[Common]\nRunCount=3\n");
  if (c.bOld)
    fs::last_write_time(strEntry, fs::file_time_type::clock::now() - std::chrono::minutes(2));

  RemoveStaleTemporaryFiles(Wide(folder / "").c_str(), L"Config.ini");
  EXPECT_EQ(!fs::exists(fs::symlink_status(strEntry)), c.bRemoved);
  EXPECT_TRUE(fs::exists(folder / "Config.ini"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, StaleTemporaryFiles,
    testing::Values(SweepCase{"ProfileWriteLeftover", ".Config.ini.aB3xY9", false, true, true},
                    SweepCase{"FirstStartBuildName", ".Config.ini.F00K3Z", false, true, true},
                    SweepCase{"ProfileWriteOfTheBuildName", "..Config.ini.F00K3Z.q1W2e3", false, true, true},
                    SweepCase{"WriteUnderWayInAnotherStart", ".Config.ini.aB3xY9", false, false, false},
                    SweepCase{"FiveCharacters", ".Config.ini.aB3xY", false, true, false},
                    SweepCase{"SevenCharacters", ".Config.ini.aB3xY9z", false, true, false},
                    SweepCase{"NotALetterOrDigit", ".Config.ini.aB-xY9", false, true, false},
                    SweepCase{"OtherCase", ".config.ini.aB3xY9", false, true, false},
                    SweepCase{"NotHidden", "Config.ini.aB3xY9", false, true, false},
                    SweepCase{"AnotherFile", ".k7zq_total_info.ini.aB3xY9", false, true, false},
                    SweepCase{"ThreeLevels", "...Config.ini.aB3xY9.aB3xY9.aB3xY9", false, true, false},
                    SweepCase{"AFolderOfThatName", ".Config.ini.aB3xY9", true, true, false}),
    ByCaseName());

TEST(NewFileName, IsHiddenBesideTheFileAndOfTheSweepsPattern) {
  CScratchFolder folder;
  const std::wstring strName = NewFileNameBeside(Wide(folder / "Config.ini").c_str()).GetData();
  const std::wstring strFolder = Wide(folder / "");
  ASSERT_EQ(strName.substr(0, strFolder.size() + 13), strFolder + L"/.Config.ini.");
  EXPECT_EQ(strName.size(), strFolder.size() + 19) << "six characters after the name";
  // Old enough, it is what the sweep removes: a start killed while building it leaves nothing.
  CScratchFolder::WriteFile(folder / fs::path(strName).filename().string());
  fs::last_write_time(folder / fs::path(strName).filename().string(),
                      fs::file_time_type::clock::now() - std::chrono::minutes(2));
  RemoveStaleTemporaryFiles(strFolder.c_str(), L"Config.ini");
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}

// --- Carrying the program folder's file over -----------------------------------------------

constexpr uid_t kOtherUser = 65534;  // Debian's "nobody"

struct CarryCase {
  const char* name;
  // Puts the program folder's Config.ini in place; false with the reason when it cannot here.
  bool (*arrange)(const std::string& strSource, std::string& strWhyNot);
  const char* pszRisk;  // the end of the line saying it is passed over; null when copied
};

void PrintTo(const CarryCase& c, std::ostream* os) { *os << c.name; }

const std::string kPlayers = "[Common]\nClearCache=1\nRunCount=41\nkey=player's own\n";

const CarryCase kCarryCases[] = {
    {"UsersOwnFile", [](const std::string& s, std::string&) { CScratchFolder::WriteFile(s, kPlayers); return true; },
     nullptr},
    {"FileOthersMayOnlyRead",
     [](const std::string& s, std::string&) {
       CScratchFolder::WriteFile(s, kPlayers);
       return chmod(s.c_str(), 0644) == 0;
     },
     nullptr},
    {"LinkToAFileElsewhere",
     [](const std::string& s, std::string&) {
       CScratchFolder::WriteFile(s + ".elsewhere", kPlayers);
       fs::create_symlink(s + ".elsewhere", s);
       return true;
     },
     "it is a link"},
    {"FileOfAnotherUser",
     [](const std::string& s, std::string& strWhyNot) {
       CScratchFolder::WriteFile(s, kPlayers);
       if (geteuid() != 0) {
         strWhyNot = "giving a file to another user needs root";
         return false;
       }
       return chown(s.c_str(), kOtherUser, kOtherUser) == 0;
     },
     "it is not owned by this user or root"},
    {"FileEveryoneMayWrite",
     [](const std::string& s, std::string&) {
       CScratchFolder::WriteFile(s, kPlayers);
       return chmod(s.c_str(), 0666) == 0;
     },
     "other users can write to it"},
    {"Folder", [](const std::string& s, std::string&) { return fs::create_directories(s); }, "it is a folder"},
};

class CarryOver : public testing::TestWithParam<CarryCase> {
 protected:
  std::string Source() const { return m_program / "Config.ini"; }
  std::string Target() const { return m_user / "Config.ini"; }
  std::string Carry() {
    testing::internal::CaptureStderr();
    CarryOverFromProgramFolder(Wide(m_program / "").c_str(), Wide(m_user / "").c_str(), L"Config.ini");
    return testing::internal::GetCapturedStderr();
  }

  CScratchFolder m_program;
  CScratchFolder m_user;
};

TEST_P(CarryOver, CopiesOnlyAPlainFileTheUserOrRootOwnsAndNobodyElseMayWrite) {
  const CarryCase& c = GetParam();
  std::string strWhyNot;
  if (!c.arrange(Source(), strWhyNot)) GTEST_SKIP() << strWhyNot;
  const std::string strErrors = Carry();
  if (!c.pszRisk) {
    EXPECT_EQ(CScratchFolder::ReadFile(Target()), kPlayers);
    EXPECT_EQ(strErrors, "");
    EXPECT_EQ(Entries(m_user / ""), std::set<std::string>{"Config.ini"}) << "no build name is left";
    return;
  }
  EXPECT_TRUE(fs::is_empty(m_user.Path()));
  EXPECT_EQ(strErrors, "ZQGame: " + Source() + " is not carried over: " + c.pszRisk + ".\n");
}

INSTANTIATE_TEST_SUITE_P(Files, CarryOver, testing::ValuesIn(kCarryCases), ByCaseName());

TEST_F(CarryOver, APerUserFileAlreadyThereStaysAsItIs) {
  CScratchFolder::WriteFile(Source(), kPlayers);
  CScratchFolder::WriteFile(Target(), "[Common]\nRunCount=2\n");
  EXPECT_EQ(Carry(), "");
  EXPECT_EQ(CScratchFolder::ReadFile(Target()), "[Common]\nRunCount=2\n");
  // And with nothing to carry, nothing appears.
  fs::remove(Target());
  fs::remove(Source());
  EXPECT_EQ(Carry(), "");
  EXPECT_TRUE(fs::is_empty(m_user.Path()));
}

}  // namespace
