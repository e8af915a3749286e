#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "win32/kernel.h"

namespace {

// Converts with the size query first, as callers do. Empty when the query fails; *pError gets
// the query's error.
std::wstring ToWide(UINT nCodePage, const std::string& bytes, DWORD dwFlags = 0,
                    DWORD* pError = nullptr) {
  SetLastError(0);
  const int nSize = MultiByteToWideChar(nCodePage, dwFlags, bytes.data(),
                                        static_cast<int>(bytes.size()), nullptr, 0);
  if (pError) *pError = GetLastError();
  if (nSize <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(nSize), L'#');
  EXPECT_EQ(MultiByteToWideChar(nCodePage, dwFlags, bytes.data(), static_cast<int>(bytes.size()),
                                text.data(), nSize),
            nSize);
  return text;
}

std::string ToBytes(UINT nCodePage, const std::wstring& text, LPCSTR pszDefault = nullptr,
                    BOOL* pbUsed = nullptr) {
  const int nSize = WideCharToMultiByte(nCodePage, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, pszDefault, pbUsed);
  if (nSize <= 0) return std::string();
  std::string bytes(static_cast<size_t>(nSize), '#');
  EXPECT_EQ(WideCharToMultiByte(nCodePage, 0, text.data(), static_cast<int>(text.size()),
                                bytes.data(), nSize, pszDefault, pbUsed),
            nSize);
  return bytes;
}

struct DecodeCase {
  const char* name;
  const char* bytes;
  const wchar_t* text;
  bool bValid;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, ReplacesEachIllFormedSubsequenceOnce) {
  const DecodeCase& c = GetParam();
  DWORD dwError = 0;
  EXPECT_EQ(ToWide(CP_UTF8, c.bytes, 0, &dwError), c.text);
  // The strict form refuses exactly the inputs that needed a replacement.
  const std::wstring strict = ToWide(CP_UTF8, c.bytes, MB_ERR_INVALID_CHARS, &dwError);
  if (c.bValid) {
    EXPECT_EQ(strict, c.text);
  } else {
    EXPECT_TRUE(strict.empty());
    EXPECT_EQ(dwError, static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    ::testing::Values(DecodeCase{"Ascii", "plain", L"plain", true},
                      DecodeCase{"TwoBytes", "\xC3\xA4", L"\u00E4", true},
                      DecodeCase{"ThreeBytes", "\xE4\xB8\xAD", L"\u4E2D", true},
                      DecodeCase{"FourBytes", "\xF0\x9F\x98\x80", L"\U0001F600", true},
                      DecodeCase{"ByteNeverInUtf8", "\xFF", L"\uFFFD", false},
                      DecodeCase{"TruncatedAtTheEnd", "a\xC3", L"a\uFFFD", false},
                      DecodeCase{"TruncatedThreeBytes", "\xE4\xB8", L"\uFFFD", false},
                      DecodeCase{"TruncatedBeforeACharacter", "\xE4\xB8x", L"\uFFFDx", false},
                      DecodeCase{"Overlong", "\xC0\xAF", L"\uFFFD\uFFFD", false},
                      DecodeCase{"EncodedSurrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD", false},
                      DecodeCase{"AboveUnicode", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD", false},
                      DecodeCase{"LoneContinuationBytes", "\x80\xBF", L"\uFFFD\uFFFD", false}),
    ByCaseName());

TEST(CodePage, MinusOneLengthIncludesTerminator) {
  wchar_t wide[8];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA4z", -1, nullptr, 0), 3);
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA4z", -1, wide, 8), 3);
  EXPECT_EQ(std::wstring(wide, 3), std::wstring(L"\u00E4z\0", 3));

  char bytes[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00E4z", -1, nullptr, 0, nullptr, nullptr), 4);
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00E4z", -1, bytes, 8, nullptr, nullptr), 4);
  EXPECT_EQ(std::string(bytes, 4), std::string("\xC3\xA4z\0", 4));
  // An explicit length converts no terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u00E4z", 2, bytes, 8, nullptr, nullptr), 3);
}

TEST(CodePage, TerminatorComesThroughAsATerminatorInEveryCodePage) {
  struct Case {
    UINT nCodePage;
    const char* bytes;
    const wchar_t* text;
  };
  // UTF-7 is the one whose converter has no plain form for U+0000 of its own.
  for (const Case& c : {Case{CP_UTF8, "\xE6\x97\xA5z", L"\u65E5z"}, Case{65000, "+ZeU-z", L"\u65E5z"},
                        Case{65000, "a+ZeVnLIqe", L"a\u65E5\u672C\u8A9E"}, Case{936, "\xC8\xD5z", L"\u65E5z"}}) {
    const std::wstring text(c.text);
    std::wstring wide(16, L'#');
    const int nWide = MultiByteToWideChar(c.nCodePage, 0, c.bytes, -1, wide.data(), 16);
    EXPECT_EQ(wide.substr(0, static_cast<size_t>(std::max(nWide, 0))), text + L'\0') << c.nCodePage;

    std::string bytes(32, '#');
    const int nBytes = WideCharToMultiByte(c.nCodePage, 0, c.text, -1, bytes.data(), 32, nullptr, nullptr);
    ASSERT_GT(nBytes, 0) << c.nCodePage;
    bytes.resize(static_cast<size_t>(nBytes));
    EXPECT_EQ(bytes.back(), '\0') << c.nCodePage;
    EXPECT_EQ(std::strlen(bytes.c_str()) + 1, bytes.size()) << c.nCodePage << ": one NUL, at the end";
    EXPECT_EQ(ToWide(c.nCodePage, bytes), text + L'\0') << c.nCodePage << ": reads back";
  }
  // A NUL inside the text ends a UTF-7 shift and stays a NUL both ways.
  EXPECT_EQ(ToWide(65000, std::string("+ZeU\0+ZeU-", 10)), std::wstring(L"\u65E5\0\u65E5", 3));
  EXPECT_EQ(ToBytes(65000, std::wstring(L"\u65E5\0a", 3)), std::string("+ZeU-\0a", 7));
}

TEST(CodePage, TooSmallBufferFailsWithInsufficientBuffer) {
  wchar_t wide[2] = {L'#', L'#'};
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char bytes[2] = {'#', '#'};
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u4E2D", 1, bytes, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePage, BadArgumentsFailWithInvalidParameter) {
  wchar_t wide[4];
  char bytes[4];
  BOOL bUsed = FALSE;
  struct Case {
    const char* what;
    int (*call)(wchar_t*, char*, BOOL*);
  };
  const Case cases[] = {
      {"empty input",
       [](wchar_t* w, char*, BOOL*) { return MultiByteToWideChar(CP_UTF8, 0, "a", 0, w, 4); }},
      {"null input",
       [](wchar_t* w, char*, BOOL*) { return MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, w, 4); }},
      {"negative length",
       [](wchar_t* w, char*, BOOL*) { return MultiByteToWideChar(CP_UTF8, 0, "a", -2, w, 4); }},
      {"null output with size",
       [](wchar_t*, char*, BOOL*) { return MultiByteToWideChar(CP_UTF8, 0, "a", 1, nullptr, 4); }},
      {"unknown code page",
       [](wchar_t* w, char*, BOOL*) { return MultiByteToWideChar(12345, 0, "a", 1, w, 4); }},
      {"unknown code page out",
       [](wchar_t*, char* b, BOOL*) {
         return WideCharToMultiByte(12345, 0, L"a", 1, b, 4, nullptr, nullptr);
       }},
      {"UTF-8 takes no default",
       [](wchar_t*, char* b, BOOL* used) {
         return WideCharToMultiByte(CP_UTF8, 0, L"a", 1, b, 4, nullptr, used);
       }},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.call(wide, bytes, &bUsed), 0) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
  }
}

TEST(CodePage, SurrogatesAndOutOfRangeBecomeReplacementInUtf8) {
  const std::wstring text = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                             L'b'};
  EXPECT_EQ(ToBytes(CP_UTF8, text),
            "a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");
}

struct LegacyCase {
  UINT nCodePage;
  const char* bytes;
  const wchar_t* text;
};

void PrintTo(const LegacyCase& c, std::ostream* os) { *os << "code page " << c.nCodePage; }

class LegacyCodePage : public ::testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyCodePage, ConvertsBothWays) {
  EXPECT_EQ(ToWide(GetParam().nCodePage, GetParam().bytes), GetParam().text);
  BOOL bUsed = TRUE;
  EXPECT_EQ(ToBytes(GetParam().nCodePage, GetParam().text, nullptr, &bUsed), GetParam().bytes);
  EXPECT_FALSE(bUsed);
}

INSTANTIATE_TEST_SUITE_P(Cases, LegacyCodePage,
                         ::testing::Values(LegacyCase{1252, "caf\xE9 \x80", L"caf\u00E9 \u20AC"},
                                           LegacyCase{936, "\xD6\xD0\xCE\xC4", L"\u4E2D\u6587"},
                                           LegacyCase{932, "\x93\xFA\x96\x7B", L"\u65E5\u672C"},
                                           LegacyCase{28591, "\xE9", L"\u00E9"}),
                         [](const ::testing::TestParamInfo<LegacyCase>& info) {
                           return "CodePage" + std::to_string(info.param.nCodePage);
                         });

TEST(CodePage, UnrepresentableCharactersTakeTheDefault) {
  BOOL bUsed = FALSE;
  EXPECT_EQ(ToBytes(1252, L"a\u4E2Db", nullptr, &bUsed), "a?b");
  EXPECT_TRUE(bUsed);
  bUsed = FALSE;
  EXPECT_EQ(ToBytes(1252, L"\u4E2D\u6587", "*", &bUsed), "**");
  EXPECT_TRUE(bUsed);
}

TEST(CodePage, InvalidLegacyBytesReadAsReplacement) {
  // 0x81 has no character in code page 1252; a lead byte without its trail in 936.
  EXPECT_EQ(ToWide(1252, "a\x81z"), L"a\uFFFDz");
  EXPECT_EQ(ToWide(936, "a\xD6"), L"a\uFFFD");
  DWORD dwError = 0;
  EXPECT_TRUE(ToWide(936, "a\xD6", MB_ERR_INVALID_CHARS, &dwError).empty());
  EXPECT_EQ(dwError, static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePage, AnsiIsUtf8InCAndUtf8Locales) {
  locale_t hLocale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  const std::string codeset = hLocale ? nl_langinfo_l(CODESET, hLocale) : "ANSI_X3.4-1968";
  if (hLocale) freelocale(hLocale);
  if (codeset != "ANSI_X3.4-1968" && codeset != "UTF-8")
    GTEST_SKIP() << "the environment's locale uses " << codeset;
  EXPECT_EQ(ToWide(CP_ACP, "\xE4\xB8\xAD"), L"\u4E2D");
  BOOL bUsed = TRUE;
  EXPECT_EQ(ToBytes(CP_ACP, L"\u4E2D", nullptr, &bUsed), "\xE4\xB8\xAD");
  EXPECT_FALSE(bUsed);
  const std::wstring lone = {static_cast<wchar_t>(0xDC00)};
  EXPECT_EQ(ToBytes(CP_ACP, lone, "?", &bUsed), "?");
  EXPECT_TRUE(bUsed);
}

}  // namespace
