#include "app/StringCipher.h"

#include <cstring>
#include <vector>

#include "app/AES.h"
#include "app/Base64.h"
#include "zqgame/BuildSettings.h"

namespace {

constexpr int kKeyLength = 16;
constexpr size_t kBlock = 16;

}  // namespace

std::string EncryptString(const std::string& text, const char* key, const char* iv) {
  const size_t len = text.size();
  // Always at least one byte of padding, so the last byte of the plaintext names the pad
  // length even when the text already fills its last block.
  const size_t n = (len / kBlock + 1) * kBlock;
  const char pad = static_cast<char>(n - len);
  // Each buffer keeps one NUL past its blocks, so it stays a C string whatever it holds.
  std::vector<char> plain(n + 1, '\0');
  if (len) std::memcpy(plain.data(), text.data(), len);
  std::memset(plain.data() + len, pad, n - len);
  std::vector<char> sealed(n + 1, '\0');
  AES aes;
  aes.MakeKey(key, iv, kKeyLength, static_cast<int>(kBlock));
  aes.Encrypt(plain.data(), sealed.data(), n, AES::kModeCbc);
  return Base64Encode(reinterpret_cast<const unsigned char*>(sealed.data()), n);
}

std::string DecryptString(const std::string& text, const char* key, const char* iv) {
  const std::string bytes = Base64Decode(text);
  const size_t m = bytes.size();
  if (m == 0) return std::string();
  // Both copies end in a NUL past the decoded bytes: the result is read up to its first NUL,
  // and this one bounds it when the plaintext holds none.
  std::vector<char> in(bytes.begin(), bytes.end());
  in.push_back('\0');
  std::vector<char> out(in);
  AES aes;
  aes.MakeKey(key, iv, kKeyLength, static_cast<int>(kBlock));
  // A length that is not whole blocks is refused by Decrypt, and out keeps the undeciphered
  // bytes; the padding rule below still applies to them.
  aes.Decrypt(in.data(), out.data(), m, AES::kModeCbc);

  // The pad byte is read signed: a last byte of 0x80 or above is not padding at all and the
  // text is kept whole, as is a pad longer than the data.
  const int v = static_cast<signed char>(out[m - 1]);
  if (v >= 1 && static_cast<size_t>(v) <= m) {
    const size_t start = m - static_cast<size_t>(v);
    bool bConsistent = true;
    for (size_t i = start; i < m; ++i) {
      if (out[i] != static_cast<char>(v)) {
        bConsistent = false;
        break;
      }
    }
    // Inconsistent padding means a wrong key or damaged text: hand back nothing rather than
    // bytes that only look like a message.
    if (bConsistent) {
      std::memset(out.data() + start, 0, static_cast<size_t>(v));
    } else {
      std::memset(out.data(), 0, m);
    }
  }
  return std::string(out.data());
}

std::string EncryptString(const std::string& text) {
  return EncryptString(text, zqgame::build::kCipherKey, zqgame::build::kCipherIv);
}

std::string DecryptString(const std::string& text) {
  return DecryptString(text, zqgame::build::kCipherKey, zqgame::build::kCipherIv);
}
