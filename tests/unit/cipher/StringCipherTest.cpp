#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

#include "app/Base64.h"
#include "app/StringCipher.h"
#include "support/CaseName.h"
#include "unit/cipher/CipherTestUtil.h"
#include "zqgame/BuildSettings.h"

using ciphertest::OpensslBase64;
using ciphertest::OpensslCrypt;
using ciphertest::RandomBytes;
using ciphertest::ToHex;

namespace {

std::string Encode(const std::string& bytes) {
  return Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// ---------------------------------------------------------------------------------------
// Base64, the carrier of sealed strings.

struct CVector {
  const char* plain;
  const char* encoded;
};

void PrintTo(const CVector& c, std::ostream* os) { *os << '"' << c.plain << '"'; }

// RFC 4648, section 10.
const CVector kRfcVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

class Base64Rfc : public ::testing::TestWithParam<CVector> {};

TEST_P(Base64Rfc, EncodesToThePublishedText) {
  EXPECT_EQ(Encode(GetParam().plain), GetParam().encoded);
}

TEST_P(Base64Rfc, DecodesBackToTheBytes) {
  EXPECT_EQ(Base64Decode(GetParam().encoded), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Base64Rfc, ::testing::ValuesIn(kRfcVectors),
                         [](const ::testing::TestParamInfo<CVector>& info) {
                           return CaseName(info.param.plain);
                         });

// The last two letters of the alphabet and the high bits are where a wrong table shows.
TEST(Base64, EveryByteValueRoundTripsAndMatchesOpenssl) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(255 - i));
  for (size_t len : {size_t{1}, size_t{2}, size_t{3}, size_t{64}, size_t{255}, size_t{256}}) {
    const std::string bytes = all.substr(0, len);
    const std::string text = Encode(bytes);
    EXPECT_EQ(text, OpensslBase64(bytes)) << len;
    EXPECT_EQ(ToHex(Base64Decode(text)), ToHex(bytes)) << len;
  }
  EXPECT_EQ(Encode("\xfb\xff"), "+/8=");
}

TEST(Base64, NullDataEncodesToEmpty) { EXPECT_EQ(Base64Encode(nullptr, 5), ""); }

struct CDecodeCase {
  const char* name;
  const char* text;
  std::string expected;
};

void PrintTo(const CDecodeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

const CDecodeCase kDecodeCases[] = {
    {"StopsAtTheFirstPad", "Zm9v=YmFy", "foo"},
    // The two characters before a '=' inside a group give one byte.
    {"PadInsideAGroup", "Zm=9v", "f"},
    {"NothingAfterThePadding", "Zg==Zm9v", "f"},
    {"SpaceIsForeign", "Zm9v YmFy", "foo"},
    {"TrailingLineBreakIsForeign", "Zm9vYmFy\r\n", "foobar"},
    {"UrlSafeLettersAreForeign", "Zm9v-_", "foo"},
    {"ForeignFirstCharacterYieldsNothing", "*Zm9v", ""},
    {"ThreeCharactersGiveTwoBytes", "Zm9", "fo"},
    {"TwoCharactersGiveOneByte", "Zm", "f"},
    {"LoneFinalCharacterGivesNothing", "Zm9vY", "foo"},
    {"NulBytesAreKept", "AAAA", std::string(3, '\0')},
};

class Base64Decoding : public ::testing::TestWithParam<CDecodeCase> {};

TEST_P(Base64Decoding, KeepsWholeBytesUpToTheFirstForeignCharacter) {
  EXPECT_EQ(ToHex(Base64Decode(GetParam().text)), ToHex(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Texts, Base64Decoding, ::testing::ValuesIn(kDecodeCases), ByCaseName());

// ---------------------------------------------------------------------------------------
// The string cipher. The build key and IV: the string cipher must agree with any standard
// AES-128-CBC under them.
class StringCipher : public ::testing::Test {
 protected:
  const std::string m_strKey = zqgame::build::kCipherKey;
  const std::string m_strIv = zqgame::build::kCipherIv;

  std::string OpensslSeal(const std::string& plain, bool bPad = true) const {
    return OpensslCrypt(EVP_aes_128_cbc(), true, m_strKey, m_strIv, plain, bPad);
  }
  std::string OpensslOpenRaw(const std::string& sealed) const {
    return OpensslCrypt(EVP_aes_128_cbc(), false, m_strKey, m_strIv, sealed, false);
  }
};

TEST_F(StringCipher, MatchesOpensslCbcWithPkcs7ForLengths0To100) {
  std::mt19937 rng(1234);
  for (size_t len = 0; len <= 100; ++len) {
    const std::string text = RandomBytes(rng, len);
    EXPECT_EQ(EncryptString(text), OpensslBase64(OpensslSeal(text))) << "length " << len;
  }
}

TEST_F(StringCipher, OpensOpensslOutputForLengths0To100) {
  std::mt19937 rng(5678);
  for (size_t len = 0; len <= 100; ++len) {
    const std::string text = RandomBytes(rng, len, true);
    EXPECT_EQ(ToHex(DecryptString(OpensslBase64(OpensslSeal(text)))), ToHex(text))
        << "length " << len;
  }
}

TEST_F(StringCipher, EmptyInputIsOneFullPaddingBlock) {
  const std::string sealed = EncryptString("");
  ASSERT_EQ(sealed.size(), 24u);
  EXPECT_EQ(sealed.substr(22), "==");
  EXPECT_EQ(ToHex(OpensslOpenRaw(Base64Decode(sealed))), ToHex(std::string(16, '\x10')));
  EXPECT_EQ(DecryptString(sealed), "");
}

TEST_F(StringCipher, PaddingAlwaysAddsAtLeastOneByte) {
  struct {
    size_t length;
    size_t blocks;
  } const kCases[] = {{1, 1}, {15, 1}, {16, 2}, {17, 2}, {31, 2}, {32, 3}, {100, 7}};
  for (const auto& c : kCases) {
    const std::string sealed = EncryptString(std::string(c.length, 'x'));
    EXPECT_EQ(Base64Decode(sealed).size(), 16 * c.blocks) << "length " << c.length;
    EXPECT_EQ(sealed.size(), (16 * c.blocks + 2) / 3 * 4) << "length " << c.length;
  }
}

TEST_F(StringCipher, DecryptUndoesEncrypt) {
  const std::string kTexts[] = {
      "",
      "a",
      "fifteen chars!!",
      "sixteen chars!!!",
      "seventeen chars!!",
      "uid=10086&token=9f2c&ts=1700000000&sign=ab12cd34",
      "\xe4\xb8\xad\xe6\x96\x87 UTF-8 \xe6\x96\x87\xe5\xad\x97",
      std::string(1000, 'z'),
  };
  for (const std::string& text : kTexts) {
    EXPECT_EQ(DecryptString(EncryptString(text)), text);
  }
}

// Text holding a NUL seals whole but opens only up to it: callers pass C strings.
TEST_F(StringCipher, OpenedTextEndsAtItsFirstNul) {
  const std::string text("before\0after", 12);
  EXPECT_EQ(DecryptString(EncryptString(text)), "before");
}

TEST_F(StringCipher, ExplicitKeyAndIvSealDifferentlyFromTheBuildOnes) {
  const std::string key = "0000111122223333";
  const std::string iv = "4444555566667777";
  const std::string sealed = EncryptString("hello", key.c_str(), iv.c_str());
  EXPECT_NE(sealed, EncryptString("hello"));
  EXPECT_EQ(sealed, OpensslBase64(OpensslCrypt(EVP_aes_128_cbc(), true, key, iv, "hello", true)));
  EXPECT_EQ(DecryptString(sealed, key.c_str(), iv.c_str()), "hello");
}

// CBC lets a flipped ciphertext bit flip the same plaintext bit one block later; here the
// last pad byte turns from 0x10 into 0x05, while the four before it still read 0x10.
TEST_F(StringCipher, TamperedPaddingClearsTheWholeResult) {
  std::string bytes = Base64Decode(EncryptString("sixteen chars!!!"));
  ASSERT_EQ(bytes.size(), 32u);
  bytes[15] = static_cast<char>(bytes[15] ^ (0x10 ^ 0x05));
  EXPECT_EQ(DecryptString(Encode(bytes)), "");
}

// ---------------------------------------------------------------------------------------
// The padding rule on plaintexts sealed without padding, so every last-byte value can be
// reached. Rows whose plain is not whole blocks are fed in raw: Decrypt refuses them and
// the rule runs on the undeciphered bytes.

struct CPadCase {
  const char* name;
  std::string plain;
  std::string expected;
};

void PrintTo(const CPadCase& c, std::ostream* os) { *os << c.name; }

const CPadCase kPadCases[] = {
    {"TwoBytePadRemoved", std::string("0123456789abcd\x02\x02", 16), "0123456789abcd"},
    {"FullBlockPadRemoved", std::string(16, '\x10'), ""},
    {"PadOverTwoBlocksRemoved", std::string(12, 'm') + std::string(20, '\x14'), "mmmmmmmmmmmm"},
    {"InconsistentPadClearsAll", std::string("0123456789abcd\x01\x02", 16), ""},
    {"PadLongerThanDataKept", std::string("0123456789abcde\x7f", 16),
     std::string("0123456789abcde\x7f", 16)},
    {"HighLastByteKept", std::string("0123456789abcde\xc8", 16),
     std::string("0123456789abcde\xc8", 16)},
    // 0x90 is 144 unsigned, which would be a pad covering all of this text; read signed it
    // is no pad at all.
    {"HighLastByteIsNeverAPad", std::string(144, '\x90'), std::string(144, '\x90')},
    {"ZeroLastByteKeepsTextToNul", std::string("0123456789abcde\0", 16), "0123456789abcde"},
    {"RawBytesPadRemoved", std::string("abc\x01", 4), "abc"},
    {"RawBytesPadLongerThanDataKept", std::string("abc\x05", 4), std::string("abc\x05", 4)},
    {"RawBytesInconsistentPadClearsAll", std::string("ab\x01\x02", 4), ""},
};

class StringCipherPadding : public StringCipher, public ::testing::WithParamInterface<CPadCase> {};

TEST_P(StringCipherPadding, FollowsTheLastByte) {
  const CPadCase& c = GetParam();
  const std::string bytes = c.plain.size() % 16 == 0 ? OpensslSeal(c.plain, false) : c.plain;
  ASSERT_EQ(bytes.size(), c.plain.size());
  EXPECT_EQ(ToHex(DecryptString(Encode(bytes))), ToHex(c.expected));
}

INSTANTIATE_TEST_SUITE_P(LastByte, StringCipherPadding, ::testing::ValuesIn(kPadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StringCipher, InputThatDecodesToNothingGivesAnEmptyResult) {
  for (const char* text : {"", "=", "====", "!Zm9v", "Z", "\n"}) {
    EXPECT_EQ(DecryptString(text), "") << '"' << text << '"';
  }
}

}  // namespace
