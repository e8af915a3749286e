#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "win32/kernel.h"

namespace {

using namespace std::string_literals;

std::wstring Widen(const std::string& utf8) { return testtext::Wide(utf8); }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names in a folder, to see that a write leaves no temporary file behind.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename());
  return names;
}

class ProfileFile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_folder.Valid()); }

  std::string Path(const std::string& name = "settings.ini") const { return m_folder / name; }
  std::wstring WidePath(const std::string& name = "settings.ini") const {
    return Widen(Path(name));
  }
  void WriteFile(const std::string& content, const std::string& name = "settings.ini") const {
    m_folder.Write(name, content);
  }

  // The value as a 256-character buffer receives it, and the count the call returned.
  std::wstring Get(LPCWSTR section, LPCWSTR key, LPCWSTR fallback, DWORD* pCount = nullptr) const {
    wchar_t buffer[256];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    const DWORD nCount =
        GetPrivateProfileStringW(section, key, fallback, buffer, 256, WidePath().c_str());
    if (pCount) *pCount = nCount;
    EXPECT_EQ(std::wcslen(buffer), nCount) << "the count is the length of what was copied";
    return buffer;
  }

  CScratchFolder m_folder;
};

// --- Reading -------------------------------------------------------------------------------

struct ReadCase {
  const char* name;
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* fallback;
  const wchar_t* expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileRead : public ProfileFile, public ::testing::WithParamInterface<ReadCase> {};

const char kReadSample[] =
    "; leading comment\n"
    "Orphan=before any section\n"
    "[General]\n"
    "Name = Value One  \n"
    "Quoted = \"  padded  \"\n"
    "Single='x'\n"
    "Mismatched=\"abc'\n"
    "Empty=\n"
    "Lonely line without equals\n"
    ";Commented=1\n"
    "Dup=first\n"
    "Dup=second\n"
    "Equation=a=b\n"
    "Unicode=\xE4\xB8\xAD\xE6\x96\x87\n"
    "[general]\n"
    "Other=in the second copy\n"
    "[  Spaced Section  ]\n"
    "  Indented Key   =\ttabbed\t\n";

TEST_P(ProfileRead, FindsValueOrDefault) {
  WriteFile(kReadSample);
  EXPECT_EQ(Get(GetParam().section, GetParam().key, GetParam().fallback), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(
        ReadCase{"Trimmed", L"General", L"Name", L"d", L"Value One"},
        ReadCase{"SectionAndKeyIgnoreCase", L"GENERAL", L"nAmE", L"d", L"Value One"},
        ReadCase{"NamesAreTrimmed", L"  General ", L" Name\t", L"d", L"Value One"},
        ReadCase{"DoubleQuotesGoKeepingBlanks", L"General", L"Quoted", L"d", L"  padded  "},
        ReadCase{"SingleQuotesGo", L"General", L"Single", L"d", L"x"},
        ReadCase{"MismatchedQuotesStay", L"General", L"Mismatched", L"d", L"\"abc'"},
        ReadCase{"EmptyValue", L"General", L"Empty", L"d", L""},
        ReadCase{"LineWithoutEqualsIsNoKey", L"General", L"Lonely line without equals", L"d", L"d"},
        ReadCase{"CommentIsNoKey", L"General", L";Commented", L"d", L"d"},
        ReadCase{"FirstDuplicateWins", L"General", L"Dup", L"d", L"first"},
        ReadCase{"ValueKeepsLaterEquals", L"General", L"Equation", L"d", L"a=b"},
        ReadCase{"Utf8Value", L"General", L"Unicode", L"d", L"\u4E2D\u6587"},
        ReadCase{"SecondCopyOfASectionIsNotRead", L"General", L"Other", L"d", L"d"},
        ReadCase{"KeyBeforeAnySectionIsNotRead", L"", L"Orphan", L"d", L"d"},
        ReadCase{"SpacedSectionAndIndentedKey", L"Spaced Section", L"Indented Key", L"d", L"tabbed"},
        ReadCase{"MissingSectionGivesTheDefault", L"Missing", L"Name", L"fallback", L"fallback"},
        ReadCase{"DefaultLosesTrailingBlanks", L"General", L"Missing", L"fallback  ", L"fallback"},
        ReadCase{"DefaultKeepsLeadingBlanks", L"General", L"Missing", L"  lead", L"  lead"},
        ReadCase{"NullDefaultIsEmpty", L"General", L"Missing", nullptr, L""}),
    ByCaseName());

TEST_F(ProfileFile, MissingFileReturnsDefaultAndCreatesNothing) {
  DWORD nCount = 0;
  EXPECT_EQ(Get(L"Common", L"RunCount", L"0", &nCount), L"0");
  EXPECT_EQ(nCount, 1u);
  EXPECT_EQ(GetPrivateProfileIntW(L"Common", L"RunCount", 7, WidePath().c_str()), 7u);
  EXPECT_TRUE(Entries(m_folder / "").empty());
}

TEST_F(ProfileFile, SixteenCharacterBufferTakesFifteen) {
  WriteFile("[Common]\nLong=0123456789abcdefXYZ\n");
  struct Case {
    const wchar_t* key;
    const wchar_t* fallback;
  };
  for (const Case& c : {Case{L"Long", L""}, Case{L"Missing", L"0123456789abcdefXYZ"}}) {
    wchar_t buffer[17];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    EXPECT_EQ(
        GetPrivateProfileStringW(L"Common", c.key, c.fallback, buffer, 16, WidePath().c_str()),
        15u);
    EXPECT_EQ(std::wstring(buffer), L"0123456789abcde");
    EXPECT_EQ(buffer[16], L'#') << "nothing is written past the buffer";
  }
  wchar_t untouched[4] = {L'#', L'#', L'#', L'\0'};
  EXPECT_EQ(GetPrivateProfileStringW(L"Common", L"Long", L"", untouched, 0, WidePath().c_str()),
            0u);
  EXPECT_EQ(std::wstring(untouched), L"###");
  wchar_t one[1] = {L'#'};
  EXPECT_EQ(GetPrivateProfileStringW(L"Common", L"Long", L"", one, 1, WidePath().c_str()), 0u);
  EXPECT_EQ(one[0], L'\0');
}

TEST_F(ProfileFile, ReadsTheFileAgainOnEveryCall) {
  WriteFile("[Common]\nRunCount=1\n");
  EXPECT_EQ(Get(L"Common", L"RunCount", L""), L"1");
  WriteFile("[Common]\nRunCount=2\n");
  EXPECT_EQ(Get(L"Common", L"RunCount", L""), L"2");
}

TEST_F(ProfileFile, NullNamesListSectionsAndKeys) {
  WriteFile("[One]\na=1\nB=2\nA=3\n[Two]\n[ONE]\nc=4\n");
  wchar_t buffer[64];
  DWORD nCount = GetPrivateProfileStringW(nullptr, nullptr, L"", buffer, 64, WidePath().c_str());
  EXPECT_EQ(std::wstring(buffer, nCount + 1), std::wstring(L"One\0Two\0\0", 9));
  nCount = GetPrivateProfileStringW(L"one", nullptr, L"", buffer, 64, WidePath().c_str());
  EXPECT_EQ(std::wstring(buffer, nCount + 1), std::wstring(L"a\0B\0\0", 5));
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  EXPECT_EQ(GetPrivateProfileStringW(L"Missing", nullptr, L"", buffer, 64, WidePath().c_str()), 0u);
  EXPECT_EQ(std::wstring(buffer, 2), std::wstring(2, L'\0'));
  // A list cut short still ends in two NULs.
  nCount = GetPrivateProfileStringW(nullptr, nullptr, L"", buffer, 6, WidePath().c_str());
  EXPECT_EQ(nCount, 4u);
  EXPECT_EQ(std::wstring(buffer, 6), std::wstring(L"One\0\0\0", 6));
}

struct IntCase {
  const char* name;
  const char* value;
  UINT expected;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }

class ProfileInt : public ProfileFile, public ::testing::WithParamInterface<IntCase> {};

TEST_P(ProfileInt, ParsesLeadingNumber) {
  WriteFile(std::string("[S]\nK=") + GetParam().value + "\n");
  EXPECT_EQ(GetPrivateProfileIntW(L"S", L"K", 99, WidePath().c_str()), GetParam().expected)
      << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileInt,
                         ::testing::Values(IntCase{"Decimal", "42", 42},
                                           IntCase{"NegativeAfterBlanks", "  -7", static_cast<UINT>(-7)},
                                           IntCase{"Plus", "+5", 5}, IntCase{"Hex", "0x1F", 31},
                                           IntCase{"HexUpperCasePrefix", "0XfF", 255},
                                           IntCase{"LeadingDigits", "12abc", 12},
                                           IntCase{"Letters", "abc", 0}, IntCase{"Empty", "", 0},
                                           IntCase{"QuotesGo", "\"9\"", 9}, IntCase{"BarePrefix", "0x", 0},
                                           IntCase{"WrapsAt32Bits", "4294967297", 1}),
                         ByCaseName());

TEST_F(ProfileFile, IntOfMissingKeyIsDefault) {
  WriteFile("[S]\nK=1\n");
  EXPECT_EQ(GetPrivateProfileIntW(L"S", L"Other", -3, WidePath().c_str()), static_cast<UINT>(-3));
  EXPECT_EQ(GetPrivateProfileIntW(L"T", L"K", 5, WidePath().c_str()), 5u);
}

TEST_F(ProfileFile, GarbageDoesNotHideValidKeys) {
  std::string content = "\xEF\xBB\xBF[Good]\r\n";
  content += "bin\0ary\x01\x02\xFF\xFE=junk\n"s;
  content += "Bad=\xC3(\xE4\xB8\n";
  content += "Long=" + std::string(1 << 20, 'v') + "\n";
  content += "\0\0\0\n"s;
  content += "[\xFF\xFE]\nx=1\n";
  content += "[Good2]\rstray=cr\nKey = ok \r\n";
  content += "Last=no newline";
  WriteFile(content);
  EXPECT_EQ(Get(L"Good", L"Bad", L""), L"\uFFFD(\uFFFD");
  DWORD nCount = 0;
  Get(L"Good", L"Long", L"", &nCount);
  EXPECT_EQ(nCount, 255u);
  EXPECT_EQ(Get(L"\uFFFD\uFFFD", L"x", L""), L"1");
  EXPECT_EQ(Get(L"Good2", L"Key", L""), L"ok");
  EXPECT_EQ(Get(L"Good2", L"Last", L""), L"no newline");

  // Editing one key leaves every byte of the rest alone.
  ASSERT_TRUE(WritePrivateProfileStringW(L"Good2", L"Key", L"new", WidePath().c_str()));
  std::string expected = content;
  expected.replace(expected.find("Key = ok "), 9, "Key = new");
  EXPECT_EQ(ReadBytes(Path()), expected);
}

// --- Writing -------------------------------------------------------------------------------

struct WriteCase {
  const char* name;
  const char* before;  // nullptr: no file
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* value;
  const char* after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ProfileWrite : public ProfileFile, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyWhatItMust) {
  const WriteCase& c = GetParam();
  if (c.before) WriteFile(c.before);
  EXPECT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.value, WidePath().c_str()));
  EXPECT_EQ(ReadBytes(Path()), c.after);
  EXPECT_EQ(Entries(m_folder / ""), std::set<std::string>{"settings.ini"})
      << "no temporary file is left";
}

const char kCrLfSample[] =
    "; settings\r\n"
    "\r\n"
    "[Common]\r\n"
    "  RunCount = 5\r\n"
    "ClearCache=0\r\n"
    "odd line\r\n"
    "; end of common\r\n"
    "\r\n"
    "[Other]\r\n"
    "x=1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        WriteCase{"CreatesFileAndSection", nullptr, L"Common", L"RunCount", L"1",
                  "[Common]\nRunCount=1\n"},
        WriteCase{"OverwriteKeepsSpellingAndPosition", kCrLfSample, L"common", L"runcount", L"6",
                  "; settings\r\n\r\n[Common]\r\n  RunCount = 6\r\nClearCache=0\r\nodd line\r\n"
                  "; end of common\r\n\r\n[Other]\r\nx=1\r\n"},
        WriteCase{"NewKeyFollowsLastKeyWithFileLineEnds", kCrLfSample, L"Common", L"Version",
                  L"1.1",
                  "; settings\r\n\r\n[Common]\r\n  RunCount = "
                  "5\r\nClearCache=0\r\nVersion=1.1\r\nodd line\r\n"
                  "; end of common\r\n\r\n[Other]\r\nx=1\r\n"},
        WriteCase{
            "NewSectionAfterBlankLine", kCrLfSample, L"GameInfo", L"Version", L"1.1.2-TF",
            "; settings\r\n\r\n[Common]\r\n  RunCount = 5\r\nClearCache=0\r\nodd line\r\n"
            "; end of common\r\n\r\n[Other]\r\nx=1\r\n\r\n[GameInfo]\r\nVersion=1.1.2-TF\r\n"},
        WriteCase{"NewSectionAfterLineWithoutEnd", "[A]\nx=1", L"B", L"y", L"2",
                  "[A]\nx=1\n\n[B]\ny=2\n"},
        WriteCase{"KeyIntoEmptySectionAtEnd", "[A]\nx=1\n[B]", L"B", L"y", L"2",
                  "[A]\nx=1\n[B]\ny=2\n"},
        WriteCase{"KeyIntoFirstOfDuplicateSections", "[A]\n[B]\n[a]\n", L"A", L"k", L"v",
                  "[A]\nk=v\n[B]\n[a]\n"},
        WriteCase{"ValueStopsAtLineBreak", nullptr, L"S", L"k", L"one\r\n[Injected]",
                  "[S]\nk=one\n"},
        WriteCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[S]\nk=1\n", L"S", L"k", L"\u4E2D",
                  "\xEF\xBB\xBF[S]\nk=\xE4\xB8\xAD\n"},
        WriteCase{"DeleteKeyRemovesEveryCopyInSection", "[S]\nk=1\nj=2\nK=3\n[T]\nk=4\n", L"s",
                  L"K", nullptr, "[S]\nj=2\n[T]\nk=4\n"},
        WriteCase{"DeleteSectionKeepsOthers", "; top\n[S]\nk=1\n; in s\n[T]\nj=2\n[s]\nm=3\n", L"S",
                  nullptr, nullptr, "; top\n[T]\nj=2\n"},
        WriteCase{"DeleteMissingKeyChangesNothing", "[S]\r\nk=1", L"S", L"other", nullptr,
                  "[S]\r\nk=1"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// --- Files in other encodings and line ends -------------------------------------------------

// UTF-8 text as the bytes of one encoding: UTF-16LE with its byte-order mark, as Windows' own
// profile calls write a file, and line ends of one kind.
std::string Utf16Le(const std::string& utf8) {
  std::string bytes = "\xFF\xFE";
  for (const wchar_t c : Widen(utf8)) {
    const auto code = static_cast<unsigned long>(c);
    auto unit = [&](unsigned long u) {
      bytes.push_back(static_cast<char>(u & 0xFF));
      bytes.push_back(static_cast<char>(u >> 8));
    };
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return bytes;
}

std::string WithLineEnds(std::string text, const std::string& end) {
  for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + end.size()))
    text.replace(i, 1, end);
  return text;
}

struct EncodingCase {
  const char* name;
  std::string (*encode)(const std::string& utf8);
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

const EncodingCase kEncodings[] = {
    {"Utf16LeWithBomCrLf", [](const std::string& s) { return Utf16Le(WithLineEnds(s, "\r\n")); }},
    {"Utf16LeWithBomLf", [](const std::string& s) { return Utf16Le(s); }},
    {"Utf16LeWithBomCrOnly", [](const std::string& s) { return Utf16Le(WithLineEnds(s, "\r")); }},
    {"Utf8CrOnly", [](const std::string& s) { return WithLineEnds(s, "\r"); }},
    {"Utf8WithBomCrOnly", [](const std::string& s) { return "\xEF\xBB\xBF" + WithLineEnds(s, "\r"); }},
};

class ProfileEncoding : public ProfileFile, public ::testing::WithParamInterface<EncodingCase> {};

// A start reads the count, writes it one higher and may add a section: each time the file must
// read as it was meant and stay in its own encoding and line ends.
TEST_P(ProfileEncoding, ReadsWritesBackInTheFilesOwnEncodingAndCountsKeepGoing) {
  const EncodingCase& c = GetParam();
  const std::string strName = "; \xE8\xAE\xBE\xE7\xBD\xAE\n[Common]\nClearCache=1\nRunCount=5\n"
                              "Name=\xE4\xB8\xAD\xF0\x9F\x98\x80\n";
  WriteFile(c.encode(strName + "[Other]\nx=1\n"));

  EXPECT_EQ(Get(L"Common", L"ClearCache", L"?"), L"1");
  EXPECT_EQ(Get(L"Common", L"Name", L"?"), L"\u4E2D\U0001F600");
  EXPECT_EQ(Get(L"Other", L"x", L"?"), L"1");
  for (int nExpected = 5; nExpected < 8; ++nExpected) {
    const UINT nCount = GetPrivateProfileIntW(L"Common", L"RunCount", 0, WidePath().c_str());
    ASSERT_EQ(nCount, static_cast<UINT>(nExpected));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"RunCount", std::to_wstring(nCount + 1).c_str(),
                                           WidePath().c_str()));
  }
  ASSERT_TRUE(WritePrivateProfileStringW(L"GameInfo", L"Version", L"1.1\u7248", WidePath().c_str()));
  EXPECT_EQ(Get(L"GameInfo", L"Version", L"?"), L"1.1\u7248");
  EXPECT_EQ(ReadBytes(Path()),
            c.encode("; \xE8\xAE\xBE\xE7\xBD\xAE\n[Common]\nClearCache=1\nRunCount=8\n"
                     "Name=\xE4\xB8\xAD\xF0\x9F\x98\x80\n[Other]\nx=1\n\n[GameInfo]\nVersion=1.1\xE7\x89\x88\n"));
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileEncoding, ::testing::ValuesIn(kEncodings), ByCaseName());

TEST_F(ProfileFile, Utf16LeLinesNobodyEditsKeepEveryUnitEvenWithoutText) {
  // A lone surrogate and an odd last byte are no text, yet they are the file's and stay.
  const std::string strBefore = "\xFF\xFE[\0S\0]\0\n\0k\0=\0\x31\0\n\0;\0\x00\xD8\n\0"s + "\x7A";
  WriteFile(strBefore);
  EXPECT_EQ(Get(L"S", L"k", L"?"), L"1");
  ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"2", WidePath().c_str()));
  std::string strAfter = strBefore;
  strAfter[14] = '2';
  EXPECT_EQ(ReadBytes(Path()), strAfter);
}

TEST_F(ProfileFile, WrittenValuesReadBack) {
  const std::wstring path = WidePath();
  ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"ClearCache", L"0", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"RunCount", L"1", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"GameInfo", L"Version", L"1.1.2-TF", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"RunCount", L"2", path.c_str()));
  EXPECT_EQ(ReadBytes(Path()),
            "[Common]\nClearCache=0\nRunCount=2\n\n[GameInfo]\nVersion=1.1.2-TF\n");
  EXPECT_EQ(GetPrivateProfileIntW(L"Common", L"RunCount", 0, path.c_str()), 2u);
}

TEST_F(ProfileFile, WriteKeepsPermissionBits) {
  WriteFile("[S]\nk=1\n");
  ASSERT_EQ(chmod(Path().c_str(), 0640), 0);
  ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"2", WidePath().c_str()));
  struct stat info {};
  ASSERT_EQ(stat(Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  // A new file gets what any newly created file would, not mkstemp's private 0600.
  const mode_t mask = umask(022);
  ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"1", WidePath("new.ini").c_str()));
  umask(mask);
  ASSERT_EQ(stat(Path("new.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(ProfileFile, WriteThroughSymbolicLinkKeepsTheLink) {
  WriteFile("[S]\nk=1\n", "real.ini");
  std::filesystem::create_symlink(Path("real.ini"), Path());
  ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"2", WidePath().c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  EXPECT_EQ(ReadBytes(Path("real.ini")), "[S]\nk=2\n");
}

// --- Failing writes ------------------------------------------------------------------------

TEST_F(ProfileFile, WriteIntoMissingFolderFailsAndCreatesNothing) {
  SetLastError(0);
  EXPECT_FALSE(
      WritePrivateProfileStringW(L"S", L"k", L"v", WidePath("missing/settings.ini").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(Entries(m_folder / "").empty());
}

TEST_F(ProfileFile, RefusedWriteLeavesOriginalAndNoTemporaryFile) {
  // Tests may run as root, whom permissions do not stop; these refusals hold for root too.
  struct Case {
    const char* what;
    std::string target;
    DWORD error;
  };
  WriteFile("[S]\r\nk=1\r\n; keep\r\n", "readonly.ini");
  ASSERT_EQ(chmod(Path("readonly.ini").c_str(), 0444), 0);
  std::filesystem::create_directory(Path("folder.ini"));
  for (const Case& c : {Case{"read-only file", "readonly.ini", ERROR_ACCESS_DENIED},
                        Case{"target is a folder", "folder.ini", ERROR_ACCESS_DENIED},
                        Case{"folder is a file", "readonly.ini/x.ini", ERROR_PATH_NOT_FOUND}}) {
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"2", WidePath(c.target).c_str()))
        << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  EXPECT_EQ(ReadBytes(Path("readonly.ini")), "[S]\r\nk=1\r\n; keep\r\n");
  EXPECT_EQ(Entries(m_folder / ""), (std::set<std::string>{"folder.ini", "readonly.ini"}));
  EXPECT_TRUE(std::filesystem::is_empty(Path("folder.ini")));
}

TEST_F(ProfileFile, NameThatWouldNotReadBackIsRefusedAndTheFileStaysAsItWas) {
  struct Case {
    const char* what;
    const wchar_t* section;
    const wchar_t* key;
  };
  const std::string original = "[S]\r\nk=1\r\n; keep\r\n";
  WriteFile(original);
  for (const Case& c : {Case{"key adding a section", L"S", L"x=1\n[Evil]"},
                        Case{"key with a carriage return", L"S", L"a\rb"},
                        Case{"key holding =", L"S", L"a=b"},
                        Case{"key read as a section", L"S", L"[T]"},
                        Case{"key read as a section after blanks", L"S", L"  [T"},
                        Case{"key read as a comment", L"S", L";k"},
                        Case{"section adding a line", L"S\n[Evil]", L"k"},
                        Case{"section holding ]", L"a]b", L"k"},
                        Case{"new section holding ]", L"New]", L"k"}}) {
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, L"v", WidePath().c_str())) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    EXPECT_EQ(ReadBytes(Path()), original) << c.what;
  }
  EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"a=b", L"v", WidePath("new.ini").c_str()));
  EXPECT_EQ(Entries(m_folder / ""), std::set<std::string>{"settings.ini"}) << "nothing created";
  // Brackets and semicolons elsewhere in a name are fine and read back.
  ASSERT_TRUE(WritePrivateProfileStringW(L"[a", L"k[;]", L"v", WidePath().c_str()));
  EXPECT_EQ(Get(L"[a", L"k[;]", L"none"), L"v");
}

TEST_F(ProfileFile, WriteRejectsMissingNames) {
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, L"k", L"v", WidePath().c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(WritePrivateProfileStringW(L"S", L"k", L"v", nullptr));
  EXPECT_TRUE(Entries(m_folder / "").empty());
}

}  // namespace
