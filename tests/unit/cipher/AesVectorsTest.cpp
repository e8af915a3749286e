#include "app/AES.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

#include "unit/cipher/CipherTestUtil.h"

using ciphertest::Crypt;
using ciphertest::FromHex;
using ciphertest::Keyed;
using ciphertest::OpensslCrypt;
using ciphertest::RandomBytes;
using ciphertest::ToHex;

namespace {

// ---------------------------------------------------------------------------------------
// Known answers: FIPS-197 appendices B and C, and the published Rijndael vectors for the
// wider blocks, which OpenSSL cannot check.

struct CKnownAnswer {
  const char* name;
  const char* key;
  const char* plain;
  const char* cipher;
};

void PrintTo(const CKnownAnswer& c, std::ostream* os) { *os << c.name; }

// Rijndael's own examples use one key and one plaintext, cut to each length.
constexpr const char* kKey16 = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr const char* kKey24 = "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da5";
constexpr const char* kKey32 = "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe";
constexpr const char* kPlain16 = "3243f6a8885a308d313198a2e0370734";
constexpr const char* kPlain24 = "3243f6a8885a308d313198a2e03707344a4093822299f31d";
constexpr const char* kPlain32 = "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8";
constexpr const char* kHighBitKey32 =
    "8000000000000000000000000000000000000000000000000000000000000000";

const CKnownAnswer kKnownAnswers[] = {
    {"Aes128AppendixC1", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"Aes192AppendixC2", "000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"Aes256AppendixC3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"Aes128AppendixB", kKey16, kPlain16, "3925841d02dc09fbdc118597196a0b32"},
    {"Key24Block16", kKey24, kPlain16, "f9fb29aefc384a250340d833b87ebc00"},
    {"Key32Block16", kKey32, kPlain16, "1a6e6c2c662e7da6501ffb62bc9e93f3"},
    {"Key16Block24", kKey16, kPlain24, "b24d275489e82bb8f7375e0d5fcdb1f481757c538b65148a"},
    {"Key24Block24", kKey24, kPlain24, "725ae43b5f3161de806a7c93e0bca93c967ec1ae1b71e1cf"},
    {"Key32Block24", kKey32, kPlain24, "0ebacf199e3315c2e34b24fcc7c46ef4388aa475d66c194c"},
    {"Key16Block32", kKey16, kPlain32,
     "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
    {"Key24Block32", kKey24, kPlain32,
     "5d7101727bb25781bf6715b0e6955282b9610e23a43c2eb062699f0ebf5887b2"},
    {"Key32Block32", kKey32, kPlain32,
     "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
    {"HighBitKeyZeroBlock24", kHighBitKey32, "000000000000000000000000000000000000000000000000",
     "06eb844dec23f29f029be85fdce578cec5c663ce0c70403c"},
    {"HighBitKeyZeroBlock32", kHighBitKey32,
     "0000000000000000000000000000000000000000000000000000000000000000",
     "e62abce069837b65309be4eda2c0e149fe56c07b7082d3287f592c4a4927a277"},
};

class AesKnownAnswer : public ::testing::TestWithParam<CKnownAnswer> {
 protected:
  void SetUp() override {
    m_strKey = FromHex(GetParam().key);
    m_strPlain = FromHex(GetParam().plain);
    m_strCipher = FromHex(GetParam().cipher);
  }
  std::string m_strKey, m_strPlain, m_strCipher;
};

TEST_P(AesKnownAnswer, EncryptBlockGivesThePublishedCiphertext) {
  AES aes = Keyed(m_strKey, std::string(32, '\0'), static_cast<int>(m_strPlain.size()));
  std::string out(m_strPlain.size(), '\0');
  ASSERT_TRUE(aes.EncryptBlock(m_strPlain.data(), out.data()));
  EXPECT_EQ(ToHex(out), ToHex(m_strCipher));
}

TEST_P(AesKnownAnswer, DecryptBlockRecoversThePlaintext) {
  AES aes = Keyed(m_strKey, std::string(32, '\0'), static_cast<int>(m_strPlain.size()));
  std::string out(m_strCipher.size(), '\0');
  ASSERT_TRUE(aes.DecryptBlock(m_strCipher.data(), out.data()));
  EXPECT_EQ(ToHex(out), ToHex(m_strPlain));
}

TEST_P(AesKnownAnswer, EcbModeMatchesOnEveryBlock) {
  AES aes = Keyed(m_strKey, std::string(32, '\0'), static_cast<int>(m_strPlain.size()));
  const std::string plain3 = m_strPlain + m_strPlain + m_strPlain;
  EXPECT_EQ(ToHex(Crypt(aes, true, plain3, AES::kModeEcb)),
            ToHex(m_strCipher + m_strCipher + m_strCipher));
  EXPECT_EQ(ToHex(Crypt(aes, false, m_strCipher + m_strCipher, AES::kModeEcb)),
            ToHex(m_strPlain + m_strPlain));
}

INSTANTIATE_TEST_SUITE_P(Vectors, AesKnownAnswer, ::testing::ValuesIn(kKnownAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Chaining modes against OpenSSL for every AES key size, both directions, on random data.

struct COpensslMode {
  const char* name;
  int iMode;
  const EVP_CIPHER* (*cipher)();
  int keyLength;
};

void PrintTo(const COpensslMode& c, std::ostream* os) { *os << c.name; }

const COpensslMode kOpensslModes[] = {
    {"Ecb128", AES::kModeEcb, EVP_aes_128_ecb, 16},
    {"Ecb192", AES::kModeEcb, EVP_aes_192_ecb, 24},
    {"Ecb256", AES::kModeEcb, EVP_aes_256_ecb, 32},
    {"Cbc128", AES::kModeCbc, EVP_aes_128_cbc, 16},
    {"Cbc192", AES::kModeCbc, EVP_aes_192_cbc, 24},
    {"Cbc256", AES::kModeCbc, EVP_aes_256_cbc, 32},
    {"Cfb128", AES::kModeCfb, EVP_aes_128_cfb128, 16},
    {"Cfb192", AES::kModeCfb, EVP_aes_192_cfb128, 24},
    {"Cfb256", AES::kModeCfb, EVP_aes_256_cfb128, 32},
};

class AesAgainstOpenssl : public ::testing::TestWithParam<COpensslMode> {};

TEST_P(AesAgainstOpenssl, BothDirectionsMatchOpensslOnRandomData) {
  const COpensslMode& m = GetParam();
  std::mt19937 rng(20240u + static_cast<unsigned>(m.iMode * 100 + m.keyLength));
  for (size_t blocks : {1u, 2u, 7u, 64u}) {
    const std::string key = RandomBytes(rng, static_cast<size_t>(m.keyLength));
    const std::string iv = RandomBytes(rng, 16);
    const std::string plain = RandomBytes(rng, 16 * blocks);
    const std::string want = OpensslCrypt(m.cipher(), true, key, iv, plain, false);
    ASSERT_EQ(want.size(), plain.size());
    AES enc = Keyed(key, iv, 16);
    EXPECT_EQ(ToHex(Crypt(enc, true, plain, m.iMode)), ToHex(want)) << blocks << " blocks";
    AES dec = Keyed(key, iv, 16);
    EXPECT_EQ(ToHex(Crypt(dec, false, want, m.iMode)), ToHex(plain)) << blocks << " blocks";
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, AesAgainstOpenssl, ::testing::ValuesIn(kOpensslModes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
