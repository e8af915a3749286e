#include <gtest/gtest.h>

#include <string>

#include "kit/UIAttribute.h"
#include "support/CaseName.h"

using namespace DuiLib;

namespace {

std::string Show(const RECT& rc) {
  return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
         std::to_string(rc.bottom);
}

constexpr DWORD kUntouched = 0x12345678;

}  // namespace

struct ColorCase {
  const char* name;
  const wchar_t* text;
  bool ok;
  DWORD color;  // the result, or kUntouched when parsing fails
};

void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class ColorParsing : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorParsing, ReadsArgbAndOpaqueRgbAndLeavesTheColourOnGarbage) {
  DWORD color = kUntouched;
  EXPECT_EQ(ParseColor(GetParam().text, color), GetParam().ok) << GetParam().text;
  EXPECT_EQ(color, GetParam().color) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, ColorParsing,
                         ::testing::Values(ColorCase{"Argb", L"#FFEFEFEF", true, 0xFFEFEFEF},
                                           ColorCase{"LowerCaseArgb", L"#aa1f93e8", true, 0xAA1F93E8},
                                           ColorCase{"Transparent", L"#00000000", true, 0x00000000},
                                           ColorCase{"RgbIsOpaque", L"#1f93e8", true, 0xFF1F93E8},
                                           ColorCase{"BlanksAround", L" #FF555555 ", true, 0xFF555555},
                                           ColorCase{"NoHash", L"FF555555", false, kUntouched},
                                           ColorCase{"SevenDigits", L"#FF55555", false, kUntouched},
                                           ColorCase{"NineDigits", L"#FF5555555", false, kUntouched},
                                           ColorCase{"NotHex", L"#GG000000", false, kUntouched},
                                           ColorCase{"HashOnly", L"#", false, kUntouched},
                                           ColorCase{"Empty", L"", false, kUntouched},
                                           ColorCase{"Null", nullptr, false, kUntouched}),
                         ByCaseName());

struct RectCase {
  const char* name;
  const wchar_t* text;
  bool ok;
  const char* rect;  // as "l,t,r,b"; the untouched 9,9,9,9 when parsing fails
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class RectParsing : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectParsing, FillsMissingPartsWithZeroAndRejectsGarbage) {
  RECT rc = {9, 9, 9, 9};
  EXPECT_EQ(ParseRect(GetParam().text, rc), GetParam().ok) << GetParam().text;
  EXPECT_EQ(Show(rc), GetParam().rect) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, RectParsing,
                         ::testing::Values(RectCase{"Four", L"7,28,7,3", true, "7,28,7,3"},
                                           RectCase{"BlanksAround", L" 4 , 4 ,6, 6 ", true, "4,4,6,6"},
                                           RectCase{"TwoFillTheRestWithZero", L"0,150", true, "0,150,0,0"},
                                           RectCase{"One", L"5", true, "5,0,0,0"},
                                           RectCase{"EmptyIsZero", L"", true, "0,0,0,0"},
                                           RectCase{"Negative", L"6,-1,0,0", true, "6,-1,0,0"},
                                           RectCase{"EmptyPartIsZero", L"1,,3", true, "1,0,3,0"},
                                           RectCase{"HugeNumbersClamp", L"99999999999999,0,0,-99999999999",
                                                    true, "100000,0,0,-100000"},
                                           RectCase{"Five", L"1,2,3,4,5", false, "9,9,9,9"},
                                           RectCase{"Letters", L"a,b,c,d", false, "9,9,9,9"},
                                           RectCase{"TrailingLetter", L"1,2x,3,4", false, "9,9,9,9"},
                                           RectCase{"LoneMinus", L"1,-,3,4", false, "9,9,9,9"},
                                           RectCase{"Fraction", L"1.5,2,3,4", false, "9,9,9,9"},
                                           RectCase{"NullIsZero", nullptr, true, "0,0,0,0"}),
                         ByCaseName());

TEST(SizeParsing, ReadsWidthAndHeightUnderTheRectRules) {
  SIZE sz = {3, 3};
  EXPECT_TRUE(ParseSize(L"1496,775", sz));
  EXPECT_EQ(sz.cx, 1496);
  EXPECT_EQ(sz.cy, 775);
  EXPECT_TRUE(ParseSize(L"800", sz));
  EXPECT_EQ(sz.cx, 800);
  EXPECT_EQ(sz.cy, 0);
  EXPECT_FALSE(ParseSize(L"1,2,3", sz));
  EXPECT_FALSE(ParseSize(L"wide,tall", sz));
  EXPECT_EQ(sz.cx, 800);
}

TEST(BoolParsing, OnlyTrueIsTrue) {
  EXPECT_TRUE(ParseBool(L"true"));
  EXPECT_TRUE(ParseBool(L"TRUE"));
  EXPECT_TRUE(ParseBool(L" true "));
  for (const wchar_t* text : {L"false", L"1", L"yes", L"", L"truely"}) EXPECT_FALSE(ParseBool(text)) << text;
  EXPECT_FALSE(ParseBool(nullptr));
}

TEST(FractionParsing, ClampsToTheUnitRangeAndRejectsNonNumbers) {
  double ad[4] = {9, 9, 9, 9};
  ASSERT_TRUE(ParseFractions(L"0,0,1,0", ad));
  EXPECT_EQ(ad[2], 1.0);
  ASSERT_TRUE(ParseFractions(L"0.25,2,-1", ad));
  EXPECT_EQ(ad[0], 0.25);
  EXPECT_EQ(ad[1], 1.0);
  EXPECT_EQ(ad[2], 0.0);
  EXPECT_EQ(ad[3], 0.0);
  EXPECT_FALSE(ParseFractions(L"nan,0,0,0", ad));
  EXPECT_FALSE(ParseFractions(L"0x1,0,0,0", ad));
  EXPECT_EQ(ad[0], 0.25);
}

struct ImageCase {
  const char* name;
  const wchar_t* text;
  bool ok;
  const wchar_t* file;
  const char* source;  // "" when no source is set
  const char* corner;
  const char* dest;  // "" when no dest is set
  int fade;
  bool hole;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class ImageStringParsing : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageStringParsing, ReadsPathsAndPairsAndRejectsMalformedStrings) {
  const ImageCase& c = GetParam();
  TImageInfo info;
  info.sFile = L"untouched";
  EXPECT_EQ(ParseImageString(c.text, info), c.ok) << c.text;
  if (!c.ok) {
    EXPECT_EQ(std::wstring(info.sFile), L"untouched") << c.text;
    return;
  }
  EXPECT_EQ(std::wstring(info.sFile), c.file) << c.text;
  EXPECT_EQ(info.bSourceSet ? Show(info.rcSource) : "", c.source) << c.text;
  EXPECT_EQ(Show(info.rcCorner), c.corner) << c.text;
  EXPECT_EQ(info.bDestSet ? Show(info.rcDest) : "", c.dest) << c.text;
  EXPECT_EQ(info.uFade, c.fade) << c.text;
  EXPECT_EQ(info.bHole, c.hole) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImageStringParsing,
    ::testing::Values(
        ImageCase{"BarePath", L"imgs/6_n.png", true, L"imgs/6_n.png", "", "0,0,0,0", "", 255, false},
        ImageCase{"BarePathTrimmed", L"  sysbtn/btn_close_down.png ", true, L"sysbtn/btn_close_down.png", "",
                  "0,0,0,0", "", 255, false},
        ImageCase{"FileAndCorner", L"file='imgs/bg.png' corner='7,28,7,3'", true, L"imgs/bg.png", "",
                  "7,28,7,3", "", 255, false},
        ImageCase{"FileSourceAndCorner", L"file='imgs/btn.png' source='0,21,45,42' corner='5,5,5,5'", true,
                  L"imgs/btn.png", "0,21,45,42", "5,5,5,5", "", 255, false},
        ImageCase{"ResDestFadeAndHole", L"res=\"a.png\" dest='2,2,10,10' fade='128' hole='true'", true,
                  L"a.png", "", "0,0,0,0", "2,2,10,10", 128, true},
        ImageCase{"BlanksAroundEqualsAndShortSource", L"file = 'a.png'   source='1,2'", true, L"a.png",
                  "1,2,0,0", "0,0,0,0", "", 255, false},
        ImageCase{"UnknownKeysIgnored", L"file='a.png' xtiled='true' mask='#FFFF00FF'", true, L"a.png", "",
                  "0,0,0,0", "", 255, false},
        ImageCase{"HugeSourceClamps", L"file='a.png' source='0,0,99999999999,5'", true, L"a.png",
                  "0,0,100000,5", "0,0,0,0", "", 255, false},
        ImageCase{"UnclosedFileQuote", L"file='a.png", false, nullptr, "", "", "", 0, false},
        ImageCase{"UnclosedSourceQuote", L"file='a.png' source='0,0,1,1", false, nullptr, "", "", "", 0,
                  false},
        ImageCase{"UnquotedValue", L"file=a.png", false, nullptr, "", "", "", 0, false},
        ImageCase{"NoEquals", L"file 'a.png'", false, nullptr, "", "", "", 0, false},
        ImageCase{"NoFile", L"source='0,0,10,10'", false, nullptr, "", "", "", 0, false},
        ImageCase{"EmptyFile", L"file=''", false, nullptr, "", "", "", 0, false},
        ImageCase{"NegativeSource", L"file='a.png' source='-1,0,10,10'", false, nullptr, "", "", "", 0,
                  false},
        ImageCase{"BadCorner", L"file='a.png' corner='1,x,1,1'", false, nullptr, "", "", "", 0, false},
        ImageCase{"FadeAbove255", L"file='a.png' fade='256'", false, nullptr, "", "", "", 0, false},
        ImageCase{"NegativeFade", L"file='a.png' fade='-1'", false, nullptr, "", "", "", 0, false},
        ImageCase{"Empty", L"", false, nullptr, "", "", "", 0, false},
        ImageCase{"Null", nullptr, false, nullptr, "", "", "", 0, false}),
    ByCaseName());
