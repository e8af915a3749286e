#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runtime/cef_string.h"

namespace {

// Code units of U+FFFD.
const std::u16string kBad = u"\uFFFD";

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
  bool bRoundTrips;  // well-formed input comes back byte for byte
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class CefStringUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(CefStringUtf8, DecodesToUtf16AndWellFormedTextComesBack) {
  const Utf8Case& c = GetParam();
  CefString s(c.utf8);
  EXPECT_EQ(s.ToString16(), c.utf16);
  EXPECT_EQ(CefString(c.utf8.c_str()).ToString16(), c.utf16) << "from a pointer";
  if (c.bRoundTrips) {
    EXPECT_EQ(s.ToString(), c.utf8);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CefStringUtf8,
    ::testing::Values(
        Utf8Case{"Ascii", "ZQGame --type=renderer", u"ZQGame --type=renderer", true},
        Utf8Case{"TwoBytes", "caf\xC3\xA9", u"caf\u00E9", true},
        Utf8Case{"AsciiRunThenOtherTextThenAscii", "data:text/html,%3Cp%3E\xE4\xB8\xAD\xC3\xA9-end",
                 u"data:text/html,%3Cp%3E\u4E2D\u00E9-end", true},
        Utf8Case{"ThreeBytes", "\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587", true},
        Utf8Case{"AstralBecomesSurrogatePair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00", true},
        Utf8Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", true},
        Utf8Case{"LoneContinuationByte", "a\x80z", u"a" + kBad + u"z", false},
        Utf8Case{"TruncatedSequenceKeepsTheNextCharacter", "\xE4\xB8z", kBad + u"z", false},
        Utf8Case{"TruncatedAtEnd", "a\xF0\x9F\x98", u"a" + kBad, false},
        Utf8Case{"OverlongSlash", "\xC0\xAF", kBad + kBad, false},
        Utf8Case{"OverlongThreeByteNul", "\xE0\x80\x80", kBad + kBad + kBad, false},
        Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", kBad + kBad + kBad, false},
        Utf8Case{"AboveUnicode", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad, false},
        Utf8Case{"ByteNeverInUtf8", "\xFF" "a", kBad + u"a", false},
        Utf8Case{"Empty", "", u"", true}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

struct Utf16Case {
  const char* name;
  std::u16string utf16;
  std::string utf8;
  std::wstring wide;
};

void PrintTo(const Utf16Case& c, std::ostream* os) { *os << c.name; }

class CefStringUtf16 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(CefStringUtf16, EncodesToUtf8AndWideText) {
  const Utf16Case& c = GetParam();
  CefString s(c.utf16);
  EXPECT_EQ(s.ToString(), c.utf8);
  EXPECT_EQ(s.ToWString(), c.wide);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CefStringUtf16,
    ::testing::Values(
        Utf16Case{"Bmp", u"\u4E2Dx", "\xE4\xB8\xADx", L"\u4E2Dx"},
        Utf16Case{"AsciiRunThenOtherText", u"GetMac\u00E9\u4E2Dx", "GetMac\xC3\xA9\xE4\xB8\xADx",
                  L"GetMac\u00E9\u4E2Dx"},
        Utf16Case{"SurrogatePairIsOneCharacter", u"\xD83D\xDE00", "\xF0\x9F\x98\x80", L"\U0001F600"},
        Utf16Case{"LoneHighSurrogate", u"a\xD83D" u"b", "a\xEF\xBF\xBD" "b", L"a\uFFFDb"},
        Utf16Case{"LoneLowSurrogate", u"\xDE00", "\xEF\xBF\xBD", L"\uFFFD"},
        Utf16Case{"HighSurrogateAtEnd", u"a\xD83D", "a\xEF\xBF\xBD", L"a\uFFFD"},
        Utf16Case{"SwappedPair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD", L"\uFFFD\uFFFD"}),
    [](const ::testing::TestParamInfo<Utf16Case>& info) { return std::string(info.param.name); });

TEST(CefStringWide, AstralWideCharacterBecomesSurrogatePair) {
  EXPECT_EQ(CefString(L"x\U0001F600").ToString16(), u"x\xD83D\xDE00");
  EXPECT_EQ(CefString(std::wstring(L"\U0010FFFF")).ToString16(), u"\xDBFF\xDFFF");
}

TEST(CefStringWide, WideValuesThatAreNoCharacterBecomeReplacement) {
  const wchar_t invalid[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                             static_cast<wchar_t>(-1), L'a', 0};
  EXPECT_EQ(CefString(invalid).ToString16(), kBad + kBad + kBad + u"a");
}

TEST(CefStringNull, NullPointersAreTheEmptyString) {
  EXPECT_TRUE(CefString(static_cast<const char*>(nullptr)).empty());
  EXPECT_TRUE(CefString(static_cast<const wchar_t*>(nullptr)).empty());
  EXPECT_TRUE(CefString(static_cast<const char16_t*>(nullptr)).empty());
}

TEST(CefStringCompare, EqualityAndOrderFollowTheText) {
  EXPECT_EQ(CefString("abc"), CefString(L"abc"));
  EXPECT_NE(CefString("abc"), CefString("abd"));
  EXPECT_LT(CefString("abc"), CefString("abd"));
}

}  // namespace
