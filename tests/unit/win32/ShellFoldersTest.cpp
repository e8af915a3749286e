#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/CaseName.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "win32/shlobj.h"

namespace {

namespace fs = std::filesystem;
using testtext::Wide;

// Sets the variables a case names and restores the process's own afterwards.
class AppDataFolder : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME"};

  void SetUp() override {
    ASSERT_TRUE(m_temp.Valid());
    for (size_t i = 0; i < std::size(kVariables); ++i)
      if (const char* pszValue = std::getenv(kVariables[i])) m_saved[i] = pszValue;
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kVariables); ++i)
      Set(kVariables[i], m_saved[i] ? m_saved[i]->c_str() : nullptr);
  }
  static void Set(const char* pszName, const std::optional<std::string>& value) {
    if (value)
      setenv(pszName, value->c_str(), 1);
    else
      unsetenv(pszName);
  }
  static void Set(const char* pszName, const char* pszValue) {
    Set(pszName, pszValue ? std::optional<std::string>(pszValue) : std::nullopt);
  }
  // The folder named, or "E_FAIL" / "E_INVALIDARG".
  static std::wstring Query(int csidl) {
    WCHAR szPath[MAX_PATH];
    const HRESULT hr = SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, szPath);
    if (hr == E_FAIL) return L"E_FAIL";
    if (hr == E_INVALIDARG) return L"E_INVALIDARG";
    return hr == S_OK ? std::wstring(szPath) : L"other result";
  }

  CScratchFolder m_temp;
  std::optional<std::string> m_saved[std::size(kVariables)];
};

// Each base folder by the desktop's rules: its variable when absolute, else its folder in home.
struct SBaseFolder {
  const char* name;
  int csidl;
  const char* pszVariable;
  const char* pszInHome;
};

class BaseFolders : public AppDataFolder, public testing::WithParamInterface<SBaseFolder> {};

TEST_P(BaseFolders, FollowTheDesktopsRules) {
  const SBaseFolder& folder = GetParam();
  const std::string strHomeBase = m_temp / (std::string("home/") + folder.pszInHome);
  m_temp.Write("base/x");
  m_temp.Write(std::string("home/") + folder.pszInHome + "/x");
  const std::string strBase = m_temp / "base";
  struct Case {
    std::optional<std::string> base;
    std::optional<std::string> home;
    std::string expected;
  };
  for (const Case& c : {Case{strBase, m_temp / "home", strBase},
                        Case{strBase + "/", m_temp / "home", strBase},
                        Case{"relative/base", m_temp / "home", strHomeBase},
                        Case{"", m_temp / "home/", strHomeBase},
                        Case{std::nullopt, m_temp / "home", strHomeBase}}) {
    Set(folder.pszVariable, c.base);
    Set("HOME", c.home);
    EXPECT_EQ(Query(folder.csidl), Wide(c.expected)) << c.base.value_or("-") << " " << c.home.value_or("-");
  }
}

INSTANTIATE_TEST_SUITE_P(Shell, BaseFolders,
                         testing::Values(SBaseFolder{"AppData", CSIDL_APPDATA, "XDG_CONFIG_HOME", ".config"},
                                         SBaseFolder{"InternetCache", CSIDL_INTERNET_CACHE, "XDG_CACHE_HOME", ".cache"}),
                         ByCaseName());

TEST_F(AppDataFolder, MissingFolderFailsUnlessAskedToMakeItForTheUserAlone) {
  const std::string strConfig = m_temp / "home/.config";
  Set("XDG_CONFIG_HOME", nullptr);
  Set("HOME", (m_temp / "home").c_str());
  EXPECT_EQ(Query(CSIDL_APPDATA), L"E_FAIL");
  EXPECT_FALSE(fs::exists(m_temp / "home")) << "asking makes nothing";

  EXPECT_EQ(Query(CSIDL_APPDATA | CSIDL_FLAG_CREATE), Wide(strConfig));
  for (const std::string& strMade : {m_temp / "home", strConfig}) {
    struct stat info {};
    ASSERT_EQ(stat(strMade.c_str(), &info), 0) << strMade;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << strMade;
  }

  // Where a file stands in the way, nothing can be made.
  m_temp.Write("file");
  Set("XDG_CONFIG_HOME", (m_temp / "file/config").c_str());
  EXPECT_EQ(Query(CSIDL_APPDATA | CSIDL_FLAG_CREATE), L"E_FAIL");
}

TEST_F(AppDataFolder, OtherFoldersTokensAndMissingBuffersAreInvalid) {
  Set("XDG_CONFIG_HOME", (m_temp / "").c_str());
  WCHAR szPath[MAX_PATH];
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x001c /* CSIDL_LOCAL_APPDATA */, nullptr, SHGFP_TYPE_CURRENT, szPath),
            E_INVALIDARG);
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, reinterpret_cast<HANDLE>(1), SHGFP_TYPE_CURRENT, szPath),
            E_INVALIDARG);
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, nullptr), E_INVALIDARG);
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_DEFAULT, szPath), S_OK);
  EXPECT_EQ(std::wstring(szPath), Wide(m_temp / ""));
}

}  // namespace
