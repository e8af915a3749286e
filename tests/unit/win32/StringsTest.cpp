#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AnsiText.h"
#include "win32/strings.h"

namespace {

struct FormatCase {
  const char* name;
  const char* what;  // the arguments, as written
  const wchar_t* expected;
  std::function<int(wchar_t*, size_t)> format;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.what; }

const char kNotTerminated[3] = {'a', 'b', 'c'};

class WideFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WideFormat, FollowsTheWindowsRunTime) {
  wchar_t buffer[128];
  const int nLength = GetParam().format(buffer, 128);
  ASSERT_GE(nLength, 0);
  EXPECT_EQ(std::wstring(buffer, static_cast<size_t>(nLength)), GetParam().expected);
}

#define CASE(name, expected, ...)                                                                    \
  FormatCase {                                                                                       \
    name, #__VA_ARGS__, expected, [](wchar_t* b, size_t n) { return _snwprintf(b, n, __VA_ARGS__); } \
  }

INSTANTIATE_TEST_SUITE_P(
    Cases, WideFormat,
    ::testing::Values(CASE("WideString", L"[wide \u4E2D]", L"[%s]", L"wide \u4E2D"),
                      CASE("NarrowUpperS", L"[a!]", L"[%S]", "a!"), CASE("NarrowHs", L"b", L"%hs", "b"),
                      CASE("WideLsAndWs", L"w-l", L"%ls-%ws", L"w", L"l"),
                      CASE("WideCAndNarrowHc", L"\u4E2Dx", L"%c%hc", L'\u4E2D', 'x'),
                      CASE("NarrowUpperCAndWideLc", L"nw", L"%C%lc", 'n', L'w'),
                      CASE("LeftAligned", L"ab        |", L"%-10s|", L"ab"),
                      CASE("RightAligned", L"        ab|", L"%10s|", L"ab"),
                      CASE("PrecisionCutsText", L"abc", L"%.3s", L"abcdef"),
                      CASE("ZeroFlagPadsText", L"000ab", L"%05s", L"ab"),
                      CASE("PrecisionStopsAnUnterminatedNarrowText", L"abc", L"%.3S", kNotTerminated),
                      CASE("NullText", L"(null)", L"%s", static_cast<const wchar_t*>(nullptr)),
                      CASE("Hexadecimal", L"0A ff", L"%02X %x", 10, 255),
                      CASE("SignedAndPercent", L"-5 %", L"%d %%", -5),
                      CASE("FixedPoint", L" 3.14", L"%5.2f", 3.14159),
                      CASE("StarWidths", L"   42|42   ", L"%*d|%-*d", 5, 42, 5, 42),
                      CASE("NegativeStarWidthAlignsLeft", L"42   |", L"%*d|", -5, 42),
                      CASE("I64Signed", L"-9223372036854775808", L"%I64d", INT64_MIN),
                      CASE("I64Unsigned", L"18446744073709551615", L"%I64u", UINT64_MAX),
                      CASE("SizeTypes", L"7 8", L"%Iu %zu", size_t{7}, size_t{8}),
                      CASE("ShortTruncates", L"4464", L"%hd", 70000),
                      CASE("LongIs32Bits", L"4294967295", L"%lu", 0xFFFFFFFFul),
                      CASE("PointerIsSixteenDigits", L"00000000000000FF", L"%p",
                           reinterpret_cast<void*>(0xFF)),
                      CASE("Exponent", L"1.5e+00", L"%.1e", 1.5), CASE("AlternateHex", L"0x1f", L"%#x", 31)),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

#undef CASE

// Narrow text is in the ANSI code page, the locale's character set: the bytes of a character
// differ between a UTF-8 and a GB18030 or Latin-1 locale, so they are taken from the code page.
TEST(WideFormat, NarrowTextIsReadInTheAnsiCodePage) {
  bool bLossy = false;
  const std::string strNarrow = AnsiText(L"\u00E4!", &bLossy);
  if (bLossy) GTEST_SKIP() << "the locale's character set has no \"\u00E4\"";
  for (const wchar_t* pszFormat : {L"[%S]", L"[%hs]"}) {
    wchar_t buffer[16];
    ASSERT_EQ(_snwprintf(buffer, 16, pszFormat, strNarrow.c_str()), 4);
    EXPECT_EQ(std::wstring(buffer), L"[\u00E4!]");
  }
}

TEST(WideFormat, BadFormatsFail) {
  int nCount = 0;
  wchar_t buffer[16];
  EXPECT_EQ(_snwprintf(buffer, 16, L"%n", &nCount), -1) << "writing through %n is refused";
  EXPECT_EQ(_snwprintf(buffer, 16, L"abc%"), -1);
  EXPECT_EQ(_snwprintf(buffer, 16, L"%y", 1), -1);
  EXPECT_EQ(_snwprintf(buffer, 16, L"%lls", L"x"), -1);
}

TEST(WideFormat, TruncationKeepsTheTerminator) {
  struct Case {
    size_t count;
    int expected;
    const wchar_t* text;
  };
  for (const Case& c : {Case{6, 5, L"hello"}, Case{5, -1, L"hell"}, Case{1, -1, L""}}) {
    wchar_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(_snwprintf(buffer, c.count, L"%s", L"hello"), c.expected) << c.count;
    EXPECT_EQ(std::wstring(buffer), c.text) << c.count;
    EXPECT_EQ(buffer[c.count], L'#') << "nothing past count is written";
  }
  wchar_t untouched = L'#';
  EXPECT_EQ(_snwprintf(&untouched, 0, L"%s", L"hello"), -1);
  EXPECT_EQ(untouched, L'#');
  EXPECT_EQ(_snwprintf(nullptr, 0, L"%s", L"hello"), 5)
      << "a null buffer of no size asks for the length";
}

int CountOf(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int nLength = _vscwprintf(format, args);
  va_end(args);
  return nLength;
}

TEST(WideFormat, CountHasNoLengthLimit) {
  const std::wstring longText(100000, L'x');
  EXPECT_EQ(CountOf(L"%s!", longText.c_str()), 100001);
  EXPECT_EQ(CountOf(L"%5000d", 1), 5000);
  EXPECT_EQ(CountOf(L"%.200f", 1.0), 202);
  EXPECT_EQ(CountOf(L"%q"), -1);
}

TEST(WideFormat, WsprintfStopsAt1024Characters) {
  const std::wstring longText(2000, L'x');
  std::vector<wchar_t> buffer(1100, L'#');
  EXPECT_EQ(wsprintfW(buffer.data(), L"%s", longText.c_str()), 1023);
  EXPECT_EQ(buffer[1023], L'\0');
  EXPECT_EQ(buffer[1024], L'#');
  EXPECT_EQ(wsprintfW(buffer.data(), L"%d-%s", 7, L"ok"), 4);
  EXPECT_EQ(std::wstring(buffer.data()), L"7-ok");
}

struct CompareCase {
  const char* name;
  const wchar_t* a;
  const wchar_t* b;
  int sign;
};

void PrintTo(const CompareCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::wstring(c.a)) << " vs "
      << ::testing::PrintToString(std::wstring(c.b));
}

class CaseInsensitive : public ::testing::TestWithParam<CompareCase> {};

int Sign(int n) { return (n > 0) - (n < 0); }

TEST_P(CaseInsensitive, ComparesFoldedText) {
  EXPECT_EQ(Sign(_wcsicmp(GetParam().a, GetParam().b)), GetParam().sign);
  EXPECT_EQ(lstrcmpiW(GetParam().a, GetParam().b), GetParam().sign);
  EXPECT_EQ(Sign(_wcsicmp(GetParam().b, GetParam().a)), -GetParam().sign);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseInsensitive,
    ::testing::Values(CompareCase{"Ascii", L"RunCount", L"runcount", 0},
                      CompareCase{"Latin", L"\u00C4pfel", L"\u00E4PFEL", 0},
                      CompareCase{"Cyrillic", L"\u0416\u0443\u043A", L"\u0436\u0423\u041A", 0},
                      CompareCase{"LessIgnoringCase", L"a", L"B", -1},
                      CompareCase{"LongerIsGreater", L"abc", L"ab", 1},
                      // Folding goes to lower case, which puts '_' before letters.
                      CompareCase{"UnderscoreBeforeLetters", L"_", L"A", -1},
                      CompareCase{"BothEmpty", L"", L"", 0}),
    [](const ::testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

TEST(CaseInsensitive, CountedAndNarrowForms) {
  EXPECT_EQ(_wcsnicmp(L"ABCdef", L"abcXYZ", 3), 0);
  EXPECT_NE(_wcsnicmp(L"ABCdef", L"abcXYZ", 4), 0);
  EXPECT_EQ(_wcsnicmp(L"ab", L"AB", 10), 0) << "the count may run past both ends";
  EXPECT_EQ(_stricmp("Common", "COMMON"), 0);
  EXPECT_LT(_stricmp("_", "A"), 0);
  EXPECT_GT(_stricmp("b", "A"), 0);
  EXPECT_EQ(lstrcmpiW(nullptr, L""), 0) << "null reads as the empty string";
  EXPECT_EQ(lstrcmpiW(nullptr, L"a"), -1);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(L"\u4E2D\u6587"), 2);
}

}  // namespace
