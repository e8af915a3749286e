#include "app/AES.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>

#include "unit/cipher/CipherTestUtil.h"

using ciphertest::Crypt;
using ciphertest::Keyed;
using ciphertest::RandomBytes;
using ciphertest::ToHex;

namespace {

// ---------------------------------------------------------------------------------------
// Properties over every mode, key length and block size, the wide blocks included.

class AesShape : public ::testing::TestWithParam<std::tuple<int, int, int>> {
 protected:
  void SetUp() override {
    std::tie(m_iMode, m_iKeyLength, m_iBlockSize) = GetParam();
    std::mt19937 rng(static_cast<unsigned>(m_iMode * 1000 + m_iKeyLength * 10 + m_iBlockSize));
    m_strKey = RandomBytes(rng, static_cast<size_t>(m_iKeyLength));
    m_strIv = RandomBytes(rng, static_cast<size_t>(m_iBlockSize));
    m_strPlain = RandomBytes(rng, static_cast<size_t>(m_iBlockSize) * 5);
  }
  AES Fresh() const { return Keyed(m_strKey, m_strIv, m_iBlockSize); }

  int m_iMode = 0, m_iKeyLength = 0, m_iBlockSize = 0;
  std::string m_strKey, m_strIv, m_strPlain;
};

TEST_P(AesShape, DecryptUndoesEncrypt) {
  AES enc = Fresh();
  const std::string sealed = Crypt(enc, true, m_strPlain, m_iMode);
  EXPECT_NE(sealed, m_strPlain);
  AES dec = Fresh();
  EXPECT_EQ(ToHex(Crypt(dec, false, sealed, m_iMode)), ToHex(m_strPlain));
}

TEST_P(AesShape, InPlaceEqualsOutOfPlace) {
  AES ref = Fresh();
  const std::string sealed = Crypt(ref, true, m_strPlain, m_iMode);
  std::string buf = m_strPlain;
  AES enc = Fresh();
  ASSERT_TRUE(enc.Encrypt(buf.data(), buf.data(), buf.size(), m_iMode));
  EXPECT_EQ(ToHex(buf), ToHex(sealed));
  AES dec = Fresh();
  ASSERT_TRUE(dec.Decrypt(buf.data(), buf.data(), buf.size(), m_iMode));
  EXPECT_EQ(ToHex(buf), ToHex(m_strPlain));
}

// The whole IV, all BlockSize() bytes of it, starts the chain: CBC seals E(P xor IV) first,
// CFB seals E(IV) xor P, and ECB ignores it.
TEST_P(AesShape, FirstBlockFollowsTheWholeIv) {
  const size_t bs = static_cast<size_t>(m_iBlockSize);
  const std::string p0 = m_strPlain.substr(0, bs);
  AES ecb = Fresh();
  std::string want;
  if (m_iMode == AES::kModeCbc) {
    std::string mixed = p0;
    for (size_t i = 0; i < bs; ++i) mixed[i] = static_cast<char>(mixed[i] ^ m_strIv[i]);
    want = Crypt(ecb, true, mixed, AES::kModeEcb);
  } else if (m_iMode == AES::kModeCfb) {
    want = Crypt(ecb, true, m_strIv, AES::kModeEcb);
    for (size_t i = 0; i < bs; ++i) want[i] = static_cast<char>(want[i] ^ p0[i]);
  } else {
    want = Crypt(ecb, true, p0, AES::kModeEcb);
  }
  AES aes = Fresh();
  EXPECT_EQ(ToHex(Crypt(aes, true, p0, m_iMode)), ToHex(want));
}

// The chaining block must carry on from one call to the next: a message cut into
// block-sized calls seals and opens exactly as in one call.
TEST_P(AesShape, ChainingCarriesAcrossCalls) {
  const size_t bs = static_cast<size_t>(m_iBlockSize);
  AES whole = Fresh();
  const std::string sealed = Crypt(whole, true, m_strPlain, m_iMode);
  AES enc = Fresh();
  AES dec = Fresh();
  std::string pieces, opened;
  for (size_t off = 0; off < m_strPlain.size(); off += bs) {
    pieces += Crypt(enc, true, m_strPlain.substr(off, bs), m_iMode);
    opened += Crypt(dec, false, sealed.substr(off, bs), m_iMode);
  }
  EXPECT_EQ(ToHex(pieces), ToHex(sealed));
  EXPECT_EQ(ToHex(opened), ToHex(m_strPlain));
}

std::string ShapeName(const ::testing::TestParamInfo<AesShape::ParamType>& info) {
  static const char* const kModeNames[] = {"Ecb", "Cbc", "Cfb"};
  const auto& [iMode, keyLength, blockSize] = info.param;
  return std::string(kModeNames[iMode]) + "Key" + std::to_string(keyLength) + "Block" +
         std::to_string(blockSize);
}

INSTANTIATE_TEST_SUITE_P(
    AllShapes, AesShape,
    ::testing::Combine(::testing::Values(AES::kModeEcb, AES::kModeCbc, AES::kModeCfb),
                       ::testing::Values(16, 24, 32), ::testing::Values(16, 24, 32)),
    ShapeName);

// ---------------------------------------------------------------------------------------
// Mode numbers, chaining start and refusals.

class AesCbcFixture : public ::testing::Test {
 protected:
  const std::string m_strKey = "0123456789abcdef";
  const std::string m_strIv = "fedcba9876543210";
  // 48 bytes: whole blocks at every width, and twice that likewise.
  const std::string m_strPlain = "Forty-eight bytes of text make three AES blocks.";
};

class AesUnknownMode : public ::testing::TestWithParam<int> {};

TEST_P(AesUnknownMode, ActsAsEcb) {
  std::mt19937 rng(7);
  const std::string key = RandomBytes(rng, 16);
  const std::string iv = RandomBytes(rng, 16);
  const std::string plain = RandomBytes(rng, 48);
  AES ecb = Keyed(key, iv, 16);
  AES odd = Keyed(key, iv, 16);
  const std::string sealed = Crypt(ecb, true, plain, AES::kModeEcb);
  EXPECT_EQ(ToHex(Crypt(odd, true, plain, GetParam())), ToHex(sealed));
  EXPECT_EQ(ToHex(Crypt(odd, false, sealed, GetParam())), ToHex(plain));
}

INSTANTIATE_TEST_SUITE_P(Modes, AesUnknownMode, ::testing::Values(3, 7, -1, 255),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param < 0 ? "ModeMinus" + std::to_string(-info.param)
                                                 : "Mode" + std::to_string(info.param);
                         });

TEST_F(AesCbcFixture, NullChainStartsFromAZeroBlock) {
  AES zero = Keyed(m_strKey, std::string(16, '\0'), 16);
  AES null;
  ASSERT_TRUE(null.MakeKey(m_strKey.data(), nullptr));
  const std::string& plain = m_strPlain;
  EXPECT_EQ(ToHex(Crypt(null, true, plain, AES::kModeCbc)),
            ToHex(Crypt(zero, true, plain, AES::kModeCbc)));
}

TEST_F(AesCbcFixture, MakeKeyAgainRestartsTheChainFromTheIv) {
  AES aes = Keyed(m_strKey, m_strIv, 16);
  const std::string plain = m_strPlain.substr(0, 32);
  const std::string first = Crypt(aes, true, plain, AES::kModeCbc);
  EXPECT_NE(Crypt(aes, true, plain, AES::kModeCbc), first);
  ASSERT_TRUE(aes.MakeKey(m_strKey.data(), m_strIv.data()));
  EXPECT_EQ(ToHex(Crypt(aes, true, plain, AES::kModeCbc)), ToHex(first));
}

// A refused length must neither write output nor move the chain on.
TEST_F(AesCbcFixture, LengthsThatAreNotWholeBlocksAreRefused) {
  for (int blockSize : {16, 24, 32}) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{15}, size_t{17}, size_t{40}}) {
      if (n % static_cast<size_t>(blockSize) == 0 && n != 0) continue;
      std::string key(16, 'k'), iv(32, 'v');
      AES aes = Keyed(key, iv, blockSize);
      std::string in(64, 'p');
      std::string out(64, '\xa5');
      EXPECT_FALSE(aes.Encrypt(in.data(), out.data(), n, AES::kModeCbc)) << blockSize << "/" << n;
      EXPECT_FALSE(aes.Decrypt(in.data(), out.data(), n, AES::kModeCbc)) << blockSize << "/" << n;
      EXPECT_EQ(out, std::string(64, '\xa5'));
      AES fresh = Keyed(key, iv, blockSize);
      const std::string block = in.substr(0, static_cast<size_t>(blockSize));
      EXPECT_EQ(Crypt(aes, true, block, AES::kModeCbc), Crypt(fresh, true, block, AES::kModeCbc));
    }
  }
}

TEST_F(AesCbcFixture, WideBlocksGiveDistinctCiphertexts) {
  const std::string plain = m_strPlain + m_strPlain;
  const std::string iv(32, 'v');
  AES b16 = Keyed(m_strKey, iv, 16);
  AES b24 = Keyed(m_strKey, iv, 24);
  AES b32 = Keyed(m_strKey, iv, 32);
  const std::string c16 = Crypt(b16, true, plain, AES::kModeCbc);
  const std::string c24 = Crypt(b24, true, plain, AES::kModeCbc);
  const std::string c32 = Crypt(b32, true, plain, AES::kModeCbc);
  EXPECT_NE(c24, c32);
  EXPECT_NE(c16, c24);
  EXPECT_NE(c16, c32);
  AES d24 = Keyed(m_strKey, iv, 24);
  AES d32 = Keyed(m_strKey, iv, 32);
  EXPECT_EQ(Crypt(d24, false, c24, AES::kModeCbc), plain);
  EXPECT_EQ(Crypt(d32, false, c32, AES::kModeCbc), plain);
}

struct CBadKey {
  const char* name;
  bool bNullKey;
  int keyLength;
  int blockSize;
};

void PrintTo(const CBadKey& c, std::ostream* os) { *os << c.name; }

const CBadKey kBadKeys[] = {
    {"NullKey", true, 16, 16},      {"KeyLength0", false, 0, 16},
    {"KeyLength15", false, 15, 16}, {"KeyLength20", false, 20, 16},
    {"KeyLength64", false, 64, 16}, {"KeyLengthNegative", false, -16, 16},
    {"BlockSize8", false, 16, 8},   {"BlockSize17", false, 16, 17},
    {"BlockSize64", false, 16, 64},
};

class AesBadKey : public ::testing::TestWithParam<CBadKey> {};

TEST_P(AesBadKey, LeavesTheObjectInert) {
  const CBadKey& b = GetParam();
  const std::string key(64, 'k');
  const std::string iv(64, 'v');
  AES aes;
  EXPECT_FALSE(aes.MakeKey(b.bNullKey ? nullptr : key.data(), iv.data(), b.keyLength, b.blockSize));
  EXPECT_FALSE(aes.IsKeyReady());
  const std::string in(64, 'p');
  std::string out(64, '\xa5');
  for (int iMode : {AES::kModeEcb, AES::kModeCbc, AES::kModeCfb}) {
    EXPECT_FALSE(aes.Encrypt(in.data(), out.data(), 16, iMode));
    EXPECT_FALSE(aes.Decrypt(in.data(), out.data(), 32, iMode));
  }
  EXPECT_FALSE(aes.EncryptBlock(in.data(), out.data()));
  EXPECT_FALSE(aes.DecryptBlock(in.data(), out.data()));
  EXPECT_EQ(out, std::string(64, '\xa5'));
}

INSTANTIATE_TEST_SUITE_P(Lengths, AesBadKey, ::testing::ValuesIn(kBadKeys),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
