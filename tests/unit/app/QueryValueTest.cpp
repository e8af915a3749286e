#include <gtest/gtest.h>

#include <string>

#include "app/QueryValue.h"
#include "support/CaseName.h"
#include "support/WideText.h"

using testtext::Utf8;
using testtext::Wide;

namespace {

struct SQueryCase {
  const char* name;
  std::string strValue;  // UTF-8
  const char* pszEncoded;
};

class QueryValueCases : public testing::TestWithParam<SQueryCase> {};

// Known answers, bytes in and out.
TEST_P(QueryValueCases, EncodesTheBytes) {
  const SQueryCase& c = GetParam();
  EXPECT_EQ(PercentEncodeQueryBytes(c.strValue), c.pszEncoded);
}

// The wide form goes through UTF-8 whatever the locale's code page.
TEST_P(QueryValueCases, EncodesTheWideTextAsUtf8) {
  const SQueryCase& c = GetParam();
  EXPECT_EQ(Utf8(EncodeQueryValue(Wide(c.strValue).c_str()).GetData()), c.pszEncoded);
}

INSTANTIATE_TEST_SUITE_P(
    QueryValue, QueryValueCases,
    testing::Values(
        SQueryCase{"empty", "", ""},
        SQueryCase{"digits", "10086", "10086"},
        SQueryCase{"hex token", "88f747a6f5fc9504313f91ad5a5e0c82", "88f747a6f5fc9504313f91ad5a5e0c82"},
        SQueryCase{"letters", "AZaz", "AZaz"},
        SQueryCase{"the other unreserved characters", "-._~", "-._~"},
        SQueryCase{"ampersand and equals add no field", "a&evil=1", "a%26evil%3D1"},
        SQueryCase{"space is an escape, not a plus", "a b", "a%20b"},
        SQueryCase{"plus and percent", "+%", "%2B%25"},
        SQueryCase{"query and fragment delimiters", "?#/:", "%3F%23%2F%3A"},
        SQueryCase{"sub-delimiters", "!$'()*,;", "%21%24%27%28%29%2A%2C%3B"},
        SQueryCase{"brackets and at sign", "[@]", "%5B%40%5D"},
        SQueryCase{"controls", std::string("\x01\x1F\x7F"), "%01%1F%7F"},
        SQueryCase{"two-byte UTF-8", "\xC3\xA9", "%C3%A9"},
        SQueryCase{"three-byte UTF-8", "\xE4\xBA\x91\xE5\xA4\xA9\xE6\xB2\xB3", "%E4%BA%91%E5%A4%A9%E6%B2%B3"},
        SQueryCase{"four-byte UTF-8", "\xF0\x9F\x98\x80", "%F0%9F%98%80"}),
    ByCaseName());

// Bytes that are no UTF-8 are escaped all the same, in upper-case hex.
TEST(QueryValue, RawHighBytesAreEscapedInUpperCase) {
  EXPECT_EQ(PercentEncodeQueryBytes(std::string("\xFF\xAB\x80\x00z", 5)), "%FF%AB%80%00z");
}

}  // namespace
