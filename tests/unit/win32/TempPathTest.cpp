#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/WideText.h"
#include "win32/kernel.h"

namespace {

std::wstring Widen(const std::string& utf8) { return testtext::Wide(utf8); }

// Sets the variables a case names and restores the process's own afterwards: other tests'
// scratch folders depend on $TMPDIR.
class TempPath : public ::testing::Test {
 protected:
  static constexpr const char* kVariables[] = {"TMPDIR", "XDG_CACHE_HOME", "HOME"};

  void SetUp() override {
    for (size_t i = 0; i < std::size(kVariables); ++i)
      if (const char* pszValue = std::getenv(kVariables[i])) m_saved[i] = pszValue;
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kVariables); ++i)
      Set(kVariables[i], m_saved[i] ? m_saved[i]->c_str() : nullptr);
  }
  static void Set(const char* pszName, const char* pszValue) {
    if (pszValue)
      setenv(pszName, pszValue, 1);
    else
      unsetenv(pszName);
  }
  static std::wstring Query() {
    wchar_t buffer[MAX_PATH];
    const DWORD nLength = GetTempPathW(MAX_PATH, buffer);
    return nLength ? std::wstring(buffer, nLength) : std::wstring();
  }

  std::optional<std::string> m_saved[std::size(kVariables)];
};

TEST_F(TempPath, EnvironmentPrecedence) {
  struct Case {
    const char* tmpdir;
    const char* cache;
    const char* home;
    const wchar_t* expected;
  };
  for (const Case& c : {Case{"/t/tmp", "/t/cache", "/t/home", L"/t/tmp/"},
                        Case{"/t/tmp/", nullptr, nullptr, L"/t/tmp/"},
                        Case{"", "/t/cache", "/t/home", L"/t/cache/"},
                        Case{nullptr, "relative/cache", "/t/home", L"/t/home/.cache/"},
                        Case{nullptr, "", "/t/home/", L"/t/home/.cache/"}}) {
    Set("TMPDIR", c.tmpdir);
    Set("XDG_CACHE_HOME", c.cache);
    Set("HOME", c.home);
    EXPECT_EQ(Query(), c.expected)
        << (c.tmpdir ? c.tmpdir : "-") << " " << (c.cache ? c.cache : "-");
  }
}

TEST_F(TempPath, WithoutEnvironmentUsesTheUserDatabaseNotSharedTmp) {
  Set("TMPDIR", nullptr);
  Set("XDG_CACHE_HOME", nullptr);
  Set("HOME", "");
  const passwd* pEntry = getpwuid(getuid());
  ASSERT_NE(pEntry, nullptr);
  std::string home = pEntry->pw_dir;
  if (home.back() != '/') home.push_back('/');
  EXPECT_EQ(Query(), Widen(home + ".cache/"));
}

TEST_F(TempPath, TooSmallBufferGetsRequiredSizeAndStaysUntouched) {
  Set("TMPDIR", "/t/tmp");
  wchar_t buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  EXPECT_EQ(GetTempPathW(7, buffer), 8u) << "the size includes the terminator";
  EXPECT_EQ(buffer[0], L'#');
  EXPECT_EQ(GetTempPathW(0, nullptr), 8u);
  EXPECT_EQ(GetTempPathW(8, buffer), 7u);
  EXPECT_EQ(std::wstring(buffer), L"/t/tmp/");
}

TEST_F(TempPath, FolderNamedByTheFileNameRuleOrNotAtAll) {
  if (std::getenv("G_FILENAME_ENCODING") || std::getenv("G_BROKEN_FILENAMES"))
    GTEST_SKIP() << "the environment sets its own file-name character set";
  // By default names are UTF-8: a Chinese folder reads as its characters, and bytes that are
  // no UTF-8 name no folder, rather than a folder of replacement characters that would lead
  // somewhere else.
  Set("TMPDIR", "/t/\xe4\xb8\xb4\xe6\x97\xb6");
  EXPECT_EQ(Query(), L"/t/\u4e34\u65f6/");
  Set("TMPDIR", "/t/\xc1\xd9\xca\xb1");
  wchar_t buffer[MAX_PATH];
  SetLastError(0);
  EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

}  // namespace
