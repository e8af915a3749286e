#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/ClientContext.h"

namespace {

// Encodes into a buffer of nOutSize bytes placed between guard bytes, and checks that no byte
// outside the given size was touched.
std::string Encode(const std::string& strIn, int nOutSize) {
  constexpr int kGuard = 16;
  constexpr char kGuardByte = '\x5A';
  std::vector<char> buffer(static_cast<size_t>(nOutSize + 2 * kGuard), kGuardByte);
  char* pszOut = buffer.data() + kGuard;
  CClientContext::UrlEncode(strIn.c_str(), static_cast<int>(strIn.size() + 1), pszOut, nOutSize);
  for (int i = 0; i < kGuard; ++i) {
    EXPECT_EQ(buffer[static_cast<size_t>(i)], kGuardByte) << "written before the buffer";
    EXPECT_EQ(buffer[static_cast<size_t>(kGuard + nOutSize + i)], kGuardByte)
        << "written past the buffer";
  }
  if (nOutSize <= 0) return "<untouched>";
  EXPECT_NE(std::memchr(pszOut, '\0', static_cast<size_t>(nOutSize)), nullptr) << "not terminated";
  return std::string(pszOut);
}

struct SCase {
  const char* pszName;
  std::string strIn;
  int nOutSize;
  std::string strExpected;
};

void PrintTo(const SCase& c, std::ostream* os) { *os << c.pszName; }

class UrlEncodeCases : public testing::TestWithParam<SCase> {};

TEST_P(UrlEncodeCases, EncodesAsExpected) {
  const SCase& c = GetParam();
  EXPECT_EQ(Encode(c.strIn, c.nOutSize), c.strExpected);
}

INSTANTIATE_TEST_SUITE_P(
    UrlEncode, UrlEncodeCases,
    testing::Values(
        SCase{"SpaceBecomesPlus", "a b", 64, "a+b"},
        SCase{"MacText", "AA:0F#", 64, "AA%3A0F%23"},
        SCase{"QueryCharacters", "x/y?z=1&w", 64, "x%2Fy%3Fz=1%26w"},
        SCase{"HighByteIsEscapedUnsigned", "\xE4", 64, "%E4"},
        SCase{"Empty", "", 64, ""},
        SCase{"KeptCharacters", "=!~*'()AZaz09", 64, "=!~*'()AZaz09"},
        SCase{"ControlAndPunctuation", "\x01\x7F%+.-_", 64, "%01%7F%25%2B%2E%2D%5F"},
        SCase{"LettersStopAtSizeMinusFour", std::string(2000, 'a'), 1024, std::string(1020, 'a')},
        SCase{"EscapesStopBeforeOneThatWouldNotFit", std::string(2000, '#'), 1024,
              [] {
                std::string s;
                for (int i = 0; i < 341; ++i) s += "%23";
                return s;
              }()},
        SCase{"EscapeThatWouldNotFitIsDropped", "###", 9, "%23%23"},
        SCase{"EscapeThatJustFits", "a#", 6, "a%23"},
        SCase{"SizeFiveReadsOneByte", "abc", 5, "a"},
        SCase{"SizeFourGivesEmpty", "abc", 4, ""},
        SCase{"SizeOneGivesEmpty", "abc", 1, ""},
        SCase{"SizeZeroWritesNothing", "abc", 0, "<untouched>"},
        SCase{"NegativeSizeWritesNothing", "abc", -3, "<untouched>"}),
    [](const testing::TestParamInfo<SCase>& info) { return std::string(info.param.pszName); });

TEST(UrlEncode, NoInputWritesAnEmptyString) {
  char szOut[8] = "xxxxxxx";
  CClientContext::UrlEncode(nullptr, 0, szOut, sizeof(szOut));
  EXPECT_STREQ(szOut, "");
}

TEST(UrlEncode, NeverWritesPastTheBufferWhateverTheInput) {
  // Every byte value, at every buffer size up to a few escapes' worth.
  std::string strAll;
  for (int c = 1; c < 256; ++c) strAll += static_cast<char>(c);
  for (int nSize = 0; nSize <= 40; ++nSize) {
    std::string strOut = Encode(strAll, nSize);
    if (nSize > 0) {
      EXPECT_LT(strOut.size(), static_cast<size_t>(nSize));
    }
  }
}

}  // namespace
