#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "kit/DuiString.h"
#include "support/CaseName.h"

using DuiLib::CDuiString;

namespace {

// Text of n characters that differ from each other, so a wrong offset shows.
std::wstring Text(int n) {
  std::wstring s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<wchar_t>(L'a' + i % 26));
  return s;
}

bool IsInline(const CDuiString& s) {
  const auto* pBegin = reinterpret_cast<const char*>(&s);
  const auto* pData = reinterpret_cast<const char*>(s.GetData());
  return pData >= pBegin && pData < pBegin + sizeof(CDuiString);
}

// --- Storage: inline up to 63 characters, heap beyond --------------------------------------

class DuiStringLength : public ::testing::TestWithParam<int> {};

TEST_P(DuiStringLength, TextSurvivesConstructionCopyMoveAndStaysInlineUpTo63) {
  const int n = GetParam();
  const std::wstring text = Text(n);
  CDuiString s(text.c_str());
  EXPECT_EQ(s.GetLength(), n);
  EXPECT_EQ(std::wstring(s.GetData()), text);
  EXPECT_EQ(IsInline(s), n <= CDuiString::MAX_LOCAL_STRING_LEN);

  CDuiString copy(s);
  EXPECT_EQ(std::wstring(copy), text);
  EXPECT_NE(copy.GetData(), s.GetData());

  CDuiString moved(std::move(copy));
  EXPECT_EQ(std::wstring(moved), text);
  EXPECT_TRUE(copy.IsEmpty());
  CDuiString assigned;
  assigned = std::move(moved);
  EXPECT_EQ(std::wstring(assigned), text);
  EXPECT_TRUE(moved.IsEmpty());
  moved = L"reused";  // a moved-from string is fully usable
  EXPECT_EQ(std::wstring(moved), L"reused");
}

INSTANTIATE_TEST_SUITE_P(AcrossTheInlineLimit, DuiStringLength, ::testing::Values(0, 1, 62, 63, 64, 65, 500),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Length" + std::to_string(info.param);
                         });

TEST(DuiStringGrowth, AppendingOneByOneCrossesIntoTheHeapAndBack) {
  CDuiString s;
  std::wstring expected;
  for (int i = 0; i < 130; ++i) {
    const wchar_t ch = static_cast<wchar_t>(L'A' + i % 26);
    if (i % 2) s += ch; else s.Append(std::wstring(1, ch).c_str());
    expected.push_back(ch);
    ASSERT_EQ(std::wstring(s), expected) << "at length " << i + 1;
  }
  s = Text(63).c_str();
  EXPECT_TRUE(IsInline(s)) << "short text returns to the inline buffer";
  EXPECT_EQ(std::wstring(s), Text(63));
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_TRUE(IsInline(s));
}

TEST(DuiStringConstruct, LengthNullAndCharacterForms) {
  EXPECT_EQ(std::wstring(CDuiString(L"abcdef", 3)), L"abc");
  EXPECT_EQ(std::wstring(CDuiString(L"abc", 100)), L"abc") << "stops at the terminator";
  EXPECT_EQ(std::wstring(CDuiString(L"abc", 0)), L"");
  EXPECT_TRUE(CDuiString(static_cast<LPCTSTR>(nullptr)).IsEmpty());
  EXPECT_EQ(std::wstring(CDuiString(L'x')), L"x");
  CDuiString s(Text(100).c_str());
  s = L'z';
  EXPECT_EQ(std::wstring(s), L"z");
}

// --- Strings that point into themselves --------------------------------------------------------

class DuiStringAlias : public ::testing::TestWithParam<int> {};

TEST_P(DuiStringAlias, OperationsTakeTheirOwnTextAsArgument) {
  const std::wstring text = Text(GetParam());
  CDuiString s(text.c_str());

  const CDuiString& self = s;
  s = self;
  EXPECT_EQ(std::wstring(s), text);
  s = s.GetData();
  EXPECT_EQ(std::wstring(s), text);
  s = s.GetData() + 2;
  EXPECT_EQ(std::wstring(s), text.substr(2));
  s.Assign(s.GetData() + 1, 3);
  EXPECT_EQ(std::wstring(s), text.substr(3, 3));

  s = text.c_str();
  s.Append(s.GetData());
  EXPECT_EQ(std::wstring(s), text + text);
  s += s;
  EXPECT_EQ(std::wstring(s), text + text + text + text);

  s = text.c_str();
  s.Format(L"<%s|%s>", s.GetData(), s.GetData() + 1);
  EXPECT_EQ(std::wstring(s), L"<" + text + L"|" + text.substr(1) + L">");

  s = text.c_str();
  EXPECT_EQ(s.Replace(s.GetData(), s.GetData() + 1), 1);
  EXPECT_EQ(std::wstring(s), text.substr(1));
}

INSTANTIATE_TEST_SUITE_P(InlineAndHeap, DuiStringAlias, ::testing::Values(10, 63, 80),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Length" + std::to_string(info.param);
                         });

// --- Format -------------------------------------------------------------------------------

TEST(DuiStringFormat, ConversionsHaveTheirWindowsMeaning) {
  CDuiString s;
  EXPECT_EQ(s.Format(L"%s=%d", L"count", 42), 8);
  EXPECT_EQ(std::wstring(s), L"count=42");
  s.Format(L"%ls/%hs/%c", L"wide", "narrow", L'W');
  EXPECT_EQ(std::wstring(s), L"wide/narrow/W");
  s.Format(L"%05.1f|%x|%-3d|", 3.14159, 255u, 7);
  EXPECT_EQ(std::wstring(s), L"003.1|ff|7  |");
}

TEST(DuiStringFormat, FormatHasNoLengthLimitAndSmallFormatStopsAt63) {
  const std::wstring text = Text(1000);
  CDuiString s;
  EXPECT_EQ(s.Format(L"[%s]", text.c_str()), 1002);
  EXPECT_EQ(std::wstring(s), L"[" + text + L"]");

  EXPECT_EQ(s.SmallFormat(L"[%s]", text.c_str()), 63);
  EXPECT_EQ(std::wstring(s), (L"[" + text).substr(0, 63));
  EXPECT_EQ(s.SmallFormat(L"%d-%s", 5, L"ok"), 4);
  EXPECT_EQ(std::wstring(s), L"5-ok");
}

// --- Search and pieces --------------------------------------------------------------------------

struct FindCase {
  const char* name;
  const wchar_t* text;
  const wchar_t* needle;  // one character when ch is set
  wchar_t ch;
  int iPos;
  int nExpected;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class DuiStringFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(DuiStringFind, FindsTheFirstMatchAtOrAfterThePosition) {
  const FindCase& c = GetParam();
  CDuiString s(c.text);
  EXPECT_EQ(c.ch ? s.Find(c.ch, c.iPos) : s.Find(c.needle, c.iPos), c.nExpected);
}

INSTANTIATE_TEST_SUITE_P(Table, DuiStringFind,
                         ::testing::Values(FindCase{"CharFromTheStart", L"a/b/c", nullptr, L'/', 0, 1},
                                           FindCase{"CharFromAMatch", L"a/b/c", nullptr, L'/', 2, 3},
                                           FindCase{"CharMissing", L"a/b/c", nullptr, L'x', 0, -1},
                                           FindCase{"CharFromTheEnd", L"a/b/c", nullptr, L'/', 5, -1},
                                           FindCase{"CharFromPastTheEnd", L"a/b/c", nullptr, L'/', 6, -1},
                                           FindCase{"CharFromANegativePosition", L"a/b/c", nullptr, L'/', -1,
                                                    -1},
                                           FindCase{"TextFromTheStart", L"abcabc", L"bc", 0, 0, 1},
                                           FindCase{"TextFromInsideTheFirstMatch", L"abcabc", L"bc", 0, 2, 4},
                                           FindCase{"TextAcrossARepeat", L"abcabc", L"cab", 0, 0, 2},
                                           FindCase{"TextRunningPastTheEnd", L"abcabc", L"abcd", 0, 0, -1},
                                           FindCase{"EmptyTextMatchesAtThePosition", L"abc", L"", 0, 1, 1},
                                           FindCase{"NullText", L"abc", nullptr, 0, 0, -1},
                                           FindCase{"TextFromFarPastTheEnd", L"abc", L"a", 0, 99, -1}),
                         ByCaseName());

TEST(DuiStringFind, ReverseFindGivesTheLastMatch) {
  CDuiString s(L"/opt/zq/ZQGame");
  EXPECT_EQ(s.ReverseFind(L'/'), 7);
  EXPECT_EQ(s.ReverseFind(L'#'), -1);
  EXPECT_EQ(CDuiString().ReverseFind(L'/'), -1);
}

struct PieceCase {
  const char* name;
  CDuiString (*take)(const CDuiString&);
  const wchar_t* expected;
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class DuiStringPiece : public ::testing::TestWithParam<PieceCase> {};

TEST_P(DuiStringPiece, PiecesAreClampedToTheText) {
  const CDuiString s(L"abcdef");
  EXPECT_EQ(std::wstring(GetParam().take(s)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DuiStringPiece,
    ::testing::Values(
        PieceCase{"MidMiddle", [](const CDuiString& s) { return s.Mid(2, 3); }, L"cde"},
        PieceCase{"MidToTheEnd", [](const CDuiString& s) { return s.Mid(4); }, L"ef"},
        PieceCase{"MidLengthPastTheEnd", [](const CDuiString& s) { return s.Mid(4, 100); }, L"ef"},
        PieceCase{"MidAtTheEnd", [](const CDuiString& s) { return s.Mid(6); }, L""},
        PieceCase{"MidPastTheEnd", [](const CDuiString& s) { return s.Mid(7, 2); }, L""},
        PieceCase{"MidNegativePosition", [](const CDuiString& s) { return s.Mid(-3, 2); }, L"ab"},
        PieceCase{"MidZeroLength", [](const CDuiString& s) { return s.Mid(1, 0); }, L""},
        PieceCase{"MidHugeLength", [](const CDuiString& s) { return s.Mid(1, 0x7fffffff); }, L"bcdef"},
        PieceCase{"Left", [](const CDuiString& s) { return s.Left(2); }, L"ab"},
        PieceCase{"LeftTooLong", [](const CDuiString& s) { return s.Left(50); }, L"abcdef"},
        PieceCase{"LeftNegative", [](const CDuiString& s) { return s.Left(-1); }, L""},
        PieceCase{"Right", [](const CDuiString& s) { return s.Right(2); }, L"ef"},
        PieceCase{"RightTooLong", [](const CDuiString& s) { return s.Right(50); }, L"abcdef"},
        PieceCase{"RightNegative", [](const CDuiString& s) { return s.Right(-1); }, L""}),
    [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

TEST(DuiStringAt, CharactersOutsideTheTextReadAsNulAndWritesAreIgnored) {
  CDuiString s(L"abc");
  EXPECT_EQ(s.GetAt(1), L'b');
  EXPECT_EQ(s[2], L'c');
  EXPECT_EQ(s.GetAt(3), L'\0');
  EXPECT_EQ(s[-1], L'\0');
  s.SetAt(0, L'X');
  s.SetAt(3, L'Y');
  s.SetAt(-1, L'Y');
  s.SetAt(1000, L'Y');
  EXPECT_EQ(std::wstring(s), L"Xbc");
}

// --- Replace --------------------------------------------------------------------------------

struct ReplaceCase {
  const char* name;
  std::wstring text, from, to, expected;
  int nCount;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

class DuiStringReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(DuiStringReplace, ReplacesEveryOccurrenceAndCountsThem) {
  const ReplaceCase& c = GetParam();
  CDuiString s(c.text.c_str());
  EXPECT_EQ(s.Replace(c.from.c_str(), c.to.c_str()), c.nCount);
  EXPECT_EQ(std::wstring(s), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DuiStringReplace,
    ::testing::Values(
        ReplaceCase{"Separators", L"a\\b\\c", L"\\", L"/", L"a/b/c", 2},
        ReplaceCase{"NoOverlap", L"aaaa", L"aa", L"b", L"bb", 2},
        ReplaceCase{"OddTail", L"aaa", L"aa", L"b", L"ba", 1},
        ReplaceCase{"ToNothing", L"a-b-", L"-", L"", L"ab", 2},
        ReplaceCase{"NoMatch", L"abc", L"x", L"y", L"abc", 0},
        ReplaceCase{"EmptyFromDoesNothing", L"abc", L"", L"y", L"abc", 0},
        ReplaceCase{"ReplacementContainsTheNeedle", L"a.b", L".", L"..", L"a..b", 1},
        ReplaceCase{"GrowsIntoTheHeap", std::wstring(40, L'x'), L"x", L"yy", std::wstring(80, L'y'), 40},
        ReplaceCase{"ShrinksBackInline", std::wstring(100, L'x'), L"xxxx", L"z", std::wstring(25, L'z'), 25}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

// --- Comparison and case ---------------------------------------------------------------------

TEST(DuiStringCompare, OperatorsOrderByCharacterValue) {
  const CDuiString s(L"abc");
  EXPECT_TRUE(s == L"abc");
  EXPECT_FALSE(s != L"abc");
  EXPECT_TRUE(s != L"abd");
  EXPECT_TRUE(s < L"abd");
  EXPECT_TRUE(s <= L"abc");
  EXPECT_TRUE(s > L"ab");
  EXPECT_TRUE(s >= L"abc");
  EXPECT_FALSE(s < L"abc");
  EXPECT_TRUE(s == CDuiString(L"abc")) << "compares the text, not the address";
  EXPECT_TRUE(CDuiString() == static_cast<LPCTSTR>(nullptr));
  EXPECT_GT(s.Compare(nullptr), 0);
  EXPECT_LT(s.Compare(L"b"), 0);
}

TEST(DuiStringCompare, NoCaseComparisonAndCaseChanges) {
  CDuiString s(L"ZQGame-Client");
  EXPECT_EQ(s.CompareNoCase(L"zqgame-CLIENT"), 0);
  EXPECT_NE(s.CompareNoCase(L"zqgame"), 0);
  EXPECT_NE(s.Compare(L"zqgame-client"), 0);
  s.MakeUpper();
  EXPECT_EQ(std::wstring(s), L"ZQGAME-CLIENT");
  s.MakeLower();
  EXPECT_EQ(std::wstring(s), L"zqgame-client");
}

TEST(DuiStringConcat, PlusLeavesTheOperandsAlone) {
  const CDuiString a(L"/opt/zq");
  const CDuiString b = a + L"/Config.ini";
  EXPECT_EQ(std::wstring(a), L"/opt/zq");
  EXPECT_EQ(std::wstring(b), L"/opt/zq/Config.ini");
  EXPECT_EQ(std::wstring(a + b), L"/opt/zq/opt/zq/Config.ini");
  EXPECT_EQ(std::wstring(a + static_cast<LPCTSTR>(nullptr)), L"/opt/zq");
  CDuiString c;
  c += a;
  c += L"/x";
  c += L'!';
  EXPECT_EQ(std::wstring(c), L"/opt/zq/x!");
}

}  // namespace
