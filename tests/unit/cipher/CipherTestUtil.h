// Helpers shared by the cipher tests: hex and random byte strings, and OpenSSL as the
// independent reference the client's cipher must agree with byte for byte.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "app/AES.h"

namespace ciphertest {

inline std::string FromHex(std::string_view hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  }
  return out;
}

inline std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// n random bytes; with bNoNul every byte is 1..255, for texts that must survive the
// string cipher's stop at the first NUL.
inline std::string RandomBytes(std::mt19937& rng, size_t n, bool bNoNul = false) {
  std::uniform_int_distribution<int> dist(bNoNul ? 1 : 0, 255);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(dist(rng));
  return out;
}

// One whole OpenSSL cipher run. bPad selects PKCS#7 padding; without it the input must be
// whole blocks. Returns an empty string if OpenSSL refuses, which no test expects.
inline std::string OpensslCrypt(const EVP_CIPHER* cipher, bool bEncrypt, std::string_view key,
                                std::string_view iv, std::string_view in, bool bPad) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string out(in.size() + 64, '\0');
  int n1 = 0;
  int n2 = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = iv.empty() ? nullptr : reinterpret_cast<const unsigned char*>(iv.data());
  bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, k, v, bEncrypt ? 1 : 0) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, bPad ? 1 : 0) == 1 &&
            EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                             reinterpret_cast<const unsigned char*>(in.data()),
                             static_cast<int>(in.size())) == 1 &&
            EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::string();
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

inline std::string OpensslBase64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// One Encrypt or Decrypt of all of in, into a new buffer that starts as a sentinel, so a
// call that wrongly does nothing cannot pass for one that works.
inline std::string Crypt(AES& aes, bool bEncrypt, const std::string& in, int iMode) {
  std::string out(in.size(), '\xa5');
  if (bEncrypt) {
    aes.Encrypt(in.data(), out.data(), in.size(), iMode);
  } else {
    aes.Decrypt(in.data(), out.data(), in.size(), iMode);
  }
  return out;
}

inline AES Keyed(const std::string& key, const std::string& iv, int blockSize) {
  AES aes;
  EXPECT_TRUE(aes.MakeKey(key.data(), iv.data(), static_cast<int>(key.size()), blockSize));
  return aes;
}

}  // namespace ciphertest
