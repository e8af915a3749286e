// "?" and "*" in file names: ordinary characters on Linux, which a $TMPDIR, a $HOME or an
// $XDG_CONFIG_HOME may hold. Every file call takes them literally, and reaches the entry of
// that very name, never one a pattern would match beside it; only a search's last component
// is a pattern. Each case works below a temporary folder whose own name holds both.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "support/CaseName.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "win32/aclapi.h"
#include "win32/crt.h"
#include "win32/kernel.h"
#include "win32/shlobj.h"

namespace {

namespace fs = std::filesystem;
using testtext::Wide;

// The ANSI code page's name for a wide one, as the run-time calls take it.
std::string Ansi(const std::wstring& strWide) {
  const int nAnsi = WideCharToMultiByte(CP_ACP, 0, strWide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (nAnsi <= 0) return std::string();
  std::string strAnsi(static_cast<size_t>(nAnsi), '\0');
  WideCharToMultiByte(CP_ACP, 0, strWide.c_str(), -1, strAnsi.data(), nAnsi, nullptr, nullptr);
  strAnsi.pop_back();
  return strAnsi;
}

// The folder a case works in, as the file system names it (Bytes) and as the calls take it
// (Wide: the temporary path the layer gives for it).
struct SPlace {
  std::string strBytes;  // with the trailing "/"
  std::wstring strWide;  // with the trailing "/"
  std::string Bytes(const std::string& strName) const { return strBytes + strName; }
  std::wstring Wide(const wchar_t* pszName) const { return strWide + pszName; }
};

struct SLiteralCall {
  const char* name;
  void (*run)(const SPlace& place);
};

void PrintTo(const SLiteralCall& c, std::ostream* pOut) { *pOut << c.name; }

const SLiteralCall kCalls[] = {
    {"CreateDirectoryW",
     [](const SPlace& place) {
       ASSERT_TRUE(CreateDirectoryW(place.Wide(L"new?dir*").c_str(), nullptr)) << GetLastError();
       EXPECT_TRUE(fs::is_directory(place.Bytes("new?dir*")));
       EXPECT_FALSE(CreateDirectoryW(place.Wide(L"new?dir*").c_str(), nullptr));
       EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
     }},
    {"GetFileAttributesW",
     [](const SPlace& place) {
       CScratchFolder::WriteFile(place.Bytes("a?c"));
       fs::create_directory(place.Bytes("d*"));
       EXPECT_EQ(GetFileAttributesW(place.Wide(L"a?c").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
       EXPECT_EQ(GetFileAttributesW(place.Wide(L"d*").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
       // A name a pattern would match is not the name asked for.
       CScratchFolder::WriteFile(place.Bytes("xyz"));
       EXPECT_EQ(GetFileAttributesW(place.Wide(L"x?z").c_str()), INVALID_FILE_ATTRIBUTES);
       EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
     }},
    {"DeleteFileW",
     [](const SPlace& place) {
       CScratchFolder::WriteFile(place.Bytes("x?z"));
       CScratchFolder::WriteFile(place.Bytes("xyz"));
       EXPECT_TRUE(DeleteFileW(place.Wide(L"x?z").c_str())) << GetLastError();
       EXPECT_FALSE(fs::exists(place.Bytes("x?z")));
       EXPECT_TRUE(fs::exists(place.Bytes("xyz")));
       EXPECT_FALSE(DeleteFileW(place.Wide(L"x*").c_str()));
       EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
       EXPECT_TRUE(fs::exists(place.Bytes("xyz")));
     }},
    {"PrivateProfile",
     [](const SPlace& place) {
       const std::wstring strIni = place.Wide(L"Con?fig*.ini");
       ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"RunCount", L"7", strIni.c_str())) << GetLastError();
       EXPECT_EQ(CScratchFolder::ReadFile(place.Bytes("Con?fig*.ini")), "[Common]\nRunCount=7\n");
       EXPECT_EQ(GetPrivateProfileIntW(L"Common", L"RunCount", 0, strIni.c_str()), 7u);
       WCHAR szValue[16] = {};
       EXPECT_EQ(GetPrivateProfileStringW(L"Common", L"RunCount", L"", szValue, 16, strIni.c_str()), 1u);
       EXPECT_STREQ(szValue, L"7");
       // Another file that a pattern would take is never read for it.
       EXPECT_EQ(GetPrivateProfileIntW(L"Common", L"RunCount", 3, place.Wide(L"Con*.ini").c_str()), 3u);
     }},
    {"GetNamedSecurityInfoW",
     [](const SPlace& place) {
       fs::create_directory(place.Bytes("sec?*"));
       PSID pOwner = nullptr;
       PSECURITY_DESCRIPTOR pSd = nullptr;
       ASSERT_EQ(GetNamedSecurityInfoW(place.Wide(L"sec?*").c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                       &pOwner, nullptr, nullptr, nullptr, &pSd),
                 static_cast<DWORD>(ERROR_SUCCESS));
       EXPECT_NE(pOwner, nullptr);
       LocalFree(pSd);
     }},
    {"UnlinkAndRmdir",
     [](const SPlace& place) {
       CScratchFolder::WriteFile(place.Bytes("f?le"));
       CScratchFolder::WriteFile(place.Bytes("file"));
       fs::create_directory(place.Bytes("d*r"));
       fs::create_directory(place.Bytes("dir"));
       EXPECT_EQ(_unlink(Ansi(place.Wide(L"f?le")).c_str()), 0);
       EXPECT_EQ(_rmdir(Ansi(place.Wide(L"d*r")).c_str()), 0);
       EXPECT_FALSE(fs::exists(place.Bytes("f?le")));
       EXPECT_FALSE(fs::exists(place.Bytes("d*r")));
       EXPECT_TRUE(fs::exists(place.Bytes("file")));
       EXPECT_TRUE(fs::exists(place.Bytes("dir")));
     }},
    {"SearchPatternIsTheLastComponentOnly",
     [](const SPlace& place) {
       // The folder's own "?" and "*" are its name; the last component still matches as a pattern.
       CScratchFolder::WriteFile(place.Bytes("x?z"));
       CScratchFolder::WriteFile(place.Bytes("xyz"));
       CScratchFolder::WriteFile(place.Bytes("other"));
       _finddata_t data{};
       intptr_t hSearch = _findfirst(Ansi(place.Wide(L"x?z")).c_str(), &data);
       ASSERT_NE(hSearch, -1) << errno;
       std::multiset<std::string> found;
       do found.insert(data.name);
       while (_findnext(hSearch, &data) == 0);
       _findclose(hSearch);
       EXPECT_EQ(found, (std::multiset<std::string>{"x?z", "xyz"}));
     }},
    {"SHGetFolderPathW",
     [](const SPlace& place) {
       const char* pszOld = std::getenv("XDG_CONFIG_HOME");
       const std::optional<std::string> saved = pszOld ? std::optional<std::string>(pszOld) : std::nullopt;
       setenv("XDG_CONFIG_HOME", place.Bytes("con?fig*").c_str(), 1);
       WCHAR szFolder[MAX_PATH] = {};
       const HRESULT hr = SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                           szFolder);
       if (saved)
         setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
       else
         unsetenv("XDG_CONFIG_HOME");
       ASSERT_EQ(hr, S_OK);
       EXPECT_EQ(std::wstring(szFolder), place.Wide(L"con?fig*"));
       EXPECT_TRUE(fs::is_directory(place.Bytes("con?fig*")));
       // The per-user settings folder the program makes in it.
       const std::wstring strSettings = std::wstring(szFolder) + L"/ZQGame";
       EXPECT_TRUE(CreateDirectoryW(strSettings.c_str(), nullptr)) << GetLastError();
       EXPECT_TRUE(WritePrivateProfileStringW(L"Common", L"RunCount", L"1", (strSettings + L"/Config.ini").c_str()));
       EXPECT_TRUE(fs::exists(place.Bytes("con?fig*/ZQGame/Config.ini")));
     }},
};

// $TMPDIR pinned to a folder of the test's own whose name holds "?" and "*", restored after.
class LiteralFileName : public testing::TestWithParam<SLiteralCall> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.Valid());
    if (const char* pszValue = std::getenv("TMPDIR")) m_saved = pszValue;
    const std::string strTemp = m_folder / "tmp?dir*";
    fs::create_directory(strTemp);
    setenv("TMPDIR", strTemp.c_str(), 1);
    WCHAR szTemp[MAX_PATH] = {};
    const DWORD nLength = GetTempPathW(MAX_PATH, szTemp);
    ASSERT_GT(nLength, 0u);
    m_place = {strTemp + "/", std::wstring(szTemp, nLength)};
    ASSERT_EQ(m_place.strWide, Wide(m_place.strBytes)) << "the temporary path is $TMPDIR as it is";
  }
  void TearDown() override {
    if (m_saved)
      setenv("TMPDIR", m_saved->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  CScratchFolder m_folder;
  std::optional<std::string> m_saved;
  SPlace m_place;
};

TEST_P(LiteralFileName, ReachesTheEntryOfThatVeryName) { GetParam().run(m_place); }

INSTANTIATE_TEST_SUITE_P(Calls, LiteralFileName, testing::ValuesIn(kCalls), ByCaseName());

}  // namespace
