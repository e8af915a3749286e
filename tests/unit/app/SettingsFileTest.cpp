#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
