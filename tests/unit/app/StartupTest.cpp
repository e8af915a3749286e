#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Startup.h"
#include "support/CaseName.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "win32/kernel.h"

namespace {

namespace fs = std::filesystem;

using testtext::Wide;

std::wstring ReadIni(const std::string& strPath, const wchar_t* pszSection, const wchar_t* pszKey) {
  WCHAR szValue[64] = {};
  GetPrivateProfileStringW(pszSection, pszKey, L"<missing>", szValue, 64, Wide(strPath).c_str());
  return szValue;
}

// A program folder with Config.ini and a cache folder beside it.
class ConfigIni : public testing::Test {
 protected:
  std::string Config() const { return m_temp / "Config.ini"; }
  std::string Cache() const { return m_temp / "cache/ZQGame"; }

  void Apply(const std::string& strCacheDir) {
    CClientContext context;
    context.m_strCacheDir = Wide(strCacheDir).c_str();
    testing::internal::CaptureStdout();  // the cleaner's lines
    ApplyConfigIni(context, Wide(Config()).c_str());
    testing::internal::GetCapturedStdout();
  }

  CScratchFolder m_temp;
};

TEST_F(ConfigIni, FirstStartCreatesTheFileWithItsThreeValuesInOrder) {
  CScratchFolder::WriteFile(Cache() + "/kept");
  Apply(Cache());
  const std::string strFile = CScratchFolder::ReadFile(Config());
  size_t nClear = strFile.find("ClearCache=0");
  size_t nCount = strFile.find("RunCount=1");
  size_t nVersion = strFile.find("Version=1.1.2-TF");
  ASSERT_NE(nClear, std::string::npos) << strFile;
  ASSERT_NE(nCount, std::string::npos) << strFile;
  ASSERT_NE(nVersion, std::string::npos) << strFile;
  EXPECT_LT(strFile.find("[Common]"), nClear);
  EXPECT_LT(nClear, nCount);
  EXPECT_LT(nCount, strFile.find("[GameInfo]"));
  EXPECT_LT(strFile.find("[GameInfo]"), nVersion);
  EXPECT_TRUE(fs::exists(Cache() + "/kept")) << "no cleaning on a first start";
}

TEST_F(ConfigIni, FirstStartPutsTheWholeFileInPlaceAndLeavesNothingElse) {
  Apply(Cache());
  for (const auto& entry : fs::directory_iterator(m_temp.Path()))
    EXPECT_TRUE(entry.path().filename() == "Config.ini" || entry.path().filename() == "cache")
        << entry.path().filename();
}

struct SVersionCase {
  const char* name;
  std::string strBefore;
  std::wstring strVersion;
};

void PrintTo(const SVersionCase& c, std::ostream* os) { *os << c.name; }

class VersionCases : public ConfigIni, public testing::WithParamInterface<SVersionCase> {};

// A file a start killed half-way once left (or one made by hand) gains the version; a version
// the file names is the file's.
TEST_P(VersionCases, IsAddedOnlyWhereTheFileLacksIt) {
  CScratchFolder::WriteFile(Config(), GetParam().strBefore);
  Apply(Cache());
  EXPECT_EQ(ReadIni(Config(), L"GameInfo", L"Version"), GetParam().strVersion);
  EXPECT_EQ(ReadIni(Config(), L"Common", L"RunCount"), L"1");
}

INSTANTIATE_TEST_SUITE_P(
    ConfigIni, VersionCases,
    testing::Values(SVersionCase{"OnlyClearCache", "[Common]\nClearCache=0\n", L"1.1.2-TF"},
                    SVersionCase{"EmptyFile", "", L"1.1.2-TF"},
                    SVersionCase{"EmptyVersion", "[GameInfo]\nVersion=\n", L"1.1.2-TF"},
                    SVersionCase{"OlderVersion", "[GameInfo]\nVersion=1.0.9\n", L"1.0.9"}),
    ByCaseName());

struct SRunCase {
  const char* pszName;
  std::string strRunCount;
  std::wstring strExpected;
};

void PrintTo(const SRunCase& c, std::ostream* os) { *os << c.pszName; }

class RunCountCases : public ConfigIni, public testing::WithParamInterface<SRunCase> {};

TEST_P(RunCountCases, CountsTheStart) {
  CScratchFolder::WriteFile(Config(), "[Common]\nClearCache=0\nRunCount=" + GetParam().strRunCount + "\n");
  Apply(Cache());
  EXPECT_EQ(ReadIni(Config(), L"Common", L"RunCount"), GetParam().strExpected);
}

INSTANTIATE_TEST_SUITE_P(
    ConfigIni, RunCountCases,
    testing::Values(SRunCase{"Seven", "7", L"8"}, SRunCase{"Letters", "abc", L"1"},
                    SRunCase{"Empty", "", L"1"}, SRunCase{"LeadingDigits", "12abc", L"13"},
                    SRunCase{"Largest", "2147483647", L"2147483647"},
                    SRunCase{"Huge", "99999999999999999999", L"2147483647"}),
    [](const testing::TestParamInfo<SRunCase>& info) { return std::string(info.param.pszName); });

TEST_F(ConfigIni, MissingRunCountStartsFromOne) {
  CScratchFolder::WriteFile(Config(), "[Common]\nClearCache=0\n");
  Apply(Cache());
  EXPECT_EQ(ReadIni(Config(), L"Common", L"RunCount"), L"1");
}

struct SClearCase {
  const char* pszName;
  std::string strValue;
  bool bCacheDirUsable;
  bool bFileStays;  // a read-only file in the cache, which the cleaner does not delete
  bool bCleaned;
  std::wstring strAfter;
};

void PrintTo(const SClearCase& c, std::ostream* os) { *os << c.pszName; }

class ClearCacheCases : public ConfigIni, public testing::WithParamInterface<SClearCase> {};

TEST_P(ClearCacheCases, CleansOnlyForExactlyOneAndResetsOnlyWhenTheCacheIsEmpty) {
  const SClearCase& c = GetParam();
  CScratchFolder::WriteFile(Config(), "[Common]\nClearCache=" + c.strValue + "\nRunCount=3\n");
  CScratchFolder::WriteFile(Cache() + "/Cache/data_0");
  if (c.bFileStays) {
    CScratchFolder::WriteFile(Cache() + "/locked");
    fs::permissions(Cache() + "/locked", fs::perms::owner_read);
  }
  Apply(c.bCacheDirUsable ? Cache() : "ZQGame");
  EXPECT_EQ(!fs::exists(Cache() + "/Cache"), c.bCleaned);
  EXPECT_EQ(ReadIni(Config(), L"Common", L"ClearCache"), c.strAfter);
  EXPECT_EQ(ReadIni(Config(), L"Common", L"RunCount"), L"4");
}

INSTANTIATE_TEST_SUITE_P(
    ConfigIni, ClearCacheCases,
    testing::Values(SClearCase{"One", "1", true, false, true, L"0"},
                    SClearCase{"ZeroOne", "01", true, false, false, L"01"},
                    SClearCase{"True", "true", true, false, false, L"true"},
                    SClearCase{"Zero", "0", true, false, false, L"0"},
                    SClearCase{"OneButCleanerDeclines", "1", false, false, false, L"1"},
                    // The request is done only once the cache is empty; the next start tries again.
                    SClearCase{"OneButAFileStays", "1", true, true, true, L"1"}),
    [](const testing::TestParamInfo<SClearCase>& info) { return std::string(info.param.pszName); });

TEST(GameName, MissingFileGivesNullAndMissingKeyGivesEmpty) {
  CScratchFolder temp;
  std::wstring strFolder = Wide(temp.Path().string());
  EXPECT_STREQ(ReadGameName(strFolder.c_str()).GetData(), L"null");

  CScratchFolder::WriteFile(temp / "k7zq_total_info.ini", "[INFO]\nother=1\n");
  EXPECT_STREQ(ReadGameName(strFolder.c_str()).GetData(), L"");

  CScratchFolder::WriteFile(temp / "k7zq_total_info.ini", "[info]\nGameName = \xE8\x8B\x8D\xE5\xB2\x9A\n");
  EXPECT_STREQ(ReadGameName(strFolder.c_str()).GetData(), L"苍岚");
}

TEST(RuntimeSettings, AreTheBrowserProcessSettings) {
  CefSettings settings;
  FillRuntimeSettings(settings, L"/home/p/.cache/ZQGame");
  EXPECT_EQ(settings.no_sandbox, 1);
  EXPECT_EQ(settings.multi_threaded_message_loop, 1);
  EXPECT_EQ(settings.command_line_args_disabled, 1);
  EXPECT_EQ(settings.single_process, 0);
  EXPECT_EQ(settings.ignore_certificate_errors, 0);
  EXPECT_EQ(settings.cache_path.ToString(), "/home/p/.cache/ZQGame");
  EXPECT_EQ(settings.locale.ToString(), "zh-CN");
}

TEST(ProgramFolder, IsTheExecutablesFolderWithoutSeparator) {
  std::string strExe = fs::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(std::wstring(GetProgramFolder().GetData()), Wide(strExe.substr(0, strExe.rfind('/'))));
}

}  // namespace
