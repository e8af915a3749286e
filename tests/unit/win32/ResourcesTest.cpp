#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "win32/kernel.h"

// The test program embeds, through zq_add_resources in tests/CMakeLists.txt:
//   TESTRES / IDR_SAMPLE = data/sample.bin, 14 / 101 = data/other.bin, TESTRES / EMPTY =
//   data/empty.bin
namespace {

const std::string kSample("ZQ\x00\x01\x7f\x80\xfe\xffsample resource\n", 24);

std::string Load(LPCWSTR pszName, LPCWSTR pszType) {
  HMODULE hModule = GetModuleHandleW(nullptr);
  HRSRC hInfo = FindResourceW(hModule, pszName, pszType);
  if (!hInfo) return "<missing>";
  HGLOBAL hData = LoadResource(hModule, hInfo);
  EXPECT_NE(hData, nullptr);
  const auto* pBytes = static_cast<const char*>(LockResource(hData));
  DWORD nSize = SizeofResource(hModule, hInfo);
  std::string strData(pBytes, nSize);
  EXPECT_EQ(FreeResource(hData), FALSE);
  return strData;
}

struct SLookup {
  const char* pszLabel;
  LPCWSTR pszName;
  LPCWSTR pszType;
  std::string strExpected;
};

// Test lists show the case by its label.
void PrintTo(const SLookup& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class ResourceLookup : public testing::TestWithParam<SLookup> {};

TEST_P(ResourceLookup, FindsTheEmbeddedBytes) {
  EXPECT_EQ(Load(GetParam().pszName, GetParam().pszType), GetParam().strExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ResourceLookup,
    testing::Values(SLookup{"ByStringNameAndType", L"IDR_SAMPLE", L"TESTRES", kSample},
                    // String names and types ignore letter case, as on Windows.
                    SLookup{"InAnyLetterCase", L"idr_sample", L"TestRes", kSample},
                    SLookup{"ByIntegerIds", MAKEINTRESOURCEW(101), RT_GROUP_ICON, "other"},
                    // "#101" is the Windows spelling of the integer id as text.
                    SLookup{"ByIdsWrittenAsText", L"#101", L"#14", "other"},
                    SLookup{"ZeroLengthFile", L"EMPTY", L"TESTRES", ""}),
    [](const testing::TestParamInfo<SLookup>& info) { return std::string(info.param.pszLabel); });

struct SMissing {
  const char* pszLabel;
  LPCWSTR pszName;
  LPCWSTR pszType;
  DWORD dwError;
};

// Test lists show the case by its label.
void PrintTo(const SMissing& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class ResourceMissing : public testing::TestWithParam<SMissing> {};

TEST_P(ResourceMissing, TellsWhetherTypeOrNameWasMissing) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(FindResourceW(nullptr, GetParam().pszName, GetParam().pszType), nullptr);
  EXPECT_EQ(GetLastError(), GetParam().dwError);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ResourceMissing,
    testing::Values(
        SMissing{"UnknownName", L"NOPE", L"TESTRES", ERROR_RESOURCE_NAME_NOT_FOUND},
        SMissing{"UnknownType", L"IDR_SAMPLE", L"NOTYPE", ERROR_RESOURCE_TYPE_NOT_FOUND},
        // An id and a string never match each other, nor do different ids.
        SMissing{"OtherId", MAKEINTRESOURCEW(102), RT_GROUP_ICON, ERROR_RESOURCE_NAME_NOT_FOUND},
        SMissing{"DigitsAreNoId", L"101", RT_GROUP_ICON, ERROR_RESOURCE_NAME_NOT_FOUND},
        SMissing{"IdUnderOtherType", MAKEINTRESOURCEW(101), RT_ICON, ERROR_RESOURCE_TYPE_NOT_FOUND},
        // A prefix is not the name.
        SMissing{"PrefixOfName", L"IDR_SAMPL", L"TESTRES", ERROR_RESOURCE_NAME_NOT_FOUND}),
    [](const testing::TestParamInfo<SMissing>& info) { return std::string(info.param.pszLabel); });

TEST(Resources, DataStaysAtOneAddress) {
  HRSRC hInfo = FindResourceW(nullptr, L"IDR_SAMPLE", L"TESTRES");
  ASSERT_NE(hInfo, nullptr);
  LPVOID pFirst = LockResource(LoadResource(nullptr, hInfo));
  LPVOID pSecond =
      LockResource(LoadResource(nullptr, FindResourceW(nullptr, L"IDR_SAMPLE", L"TESTRES")));
  EXPECT_EQ(pFirst, pSecond) << "the bytes live in the image, not in a copy per load";
}

}  // namespace
