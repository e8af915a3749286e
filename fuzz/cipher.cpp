// The string cipher against OpenSSL's AES-128-CBC with PKCS#7 padding and base64: what the
// client seals OpenSSL opens, and what OpenSSL seals the client opens. The first 32 bytes of
// the input are the key and IV, the rest the text (which ends at its first NUL).
#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "app/StringCipher.h"

namespace {

std::string OpenSslSeal(const std::string& text, const unsigned char* key, const unsigned char* iv) {
  const auto* pText = reinterpret_cast<const unsigned char*>(text.data());
  std::string sealed(text.size() + 16, '\0');
  auto* pSealed = reinterpret_cast<unsigned char*>(sealed.data());
  EVP_CIPHER_CTX* pContext = EVP_CIPHER_CTX_new();
  int n1 = 0, n2 = 0;
  FUZZ_CHECK(EVP_EncryptInit_ex(pContext, EVP_aes_128_cbc(), nullptr, key, iv) == 1);
  FUZZ_CHECK(EVP_EncryptUpdate(pContext, pSealed, &n1, pText, static_cast<int>(text.size())) == 1);
  FUZZ_CHECK(EVP_EncryptFinal_ex(pContext, pSealed + n1, &n2) == 1);
  EVP_CIPHER_CTX_free(pContext);
  std::string base64(4 * ((static_cast<size_t>(n1 + n2) + 2) / 3) + 1, '\0');
  const int nBase64 = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), pSealed, n1 + n2);
  base64.resize(static_cast<size_t>(nBase64));
  return base64;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 32 || size > 1u << 16) return 0;  // tools/fuzz.sh: own_limit
  // The key and IV are C strings of 16 characters: no NUL among them.
  char key[17] = {}, iv[17] = {};
  for (int i = 0; i < 16; ++i) {
    key[i] = static_cast<char>(data[i] ? data[i] : 'k');
    iv[i] = static_cast<char>(data[16 + i] ? data[16 + i] : 'v');
  }
  const std::string raw(reinterpret_cast<const char*>(data) + 32, size - 32);
  const std::string text(raw.c_str());  // the cipher's texts end at a NUL
  const std::string sealed = EncryptString(text, key, iv);
  FUZZ_CHECK(sealed == OpenSslSeal(text, reinterpret_cast<const unsigned char*>(key),
                                   reinterpret_cast<const unsigned char*>(iv)));
  FUZZ_CHECK(DecryptString(sealed, key, iv) == text);
  // Anything at all opens without harm.
  (void)DecryptString(raw, key, iv);
  return 0;
}
