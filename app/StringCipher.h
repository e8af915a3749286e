// The client's string cipher: text sealed with AES-128-CBC under the build's key and IV,
// padded PKCS#7-style and carried as base64. Any standard AES-CBC with PKCS#7 padding under
// the same key and IV produces, and opens, the same strings.
#pragma once

#include <string>

// text sealed under the build key and IV (zqgame::build::kCipherKey / kCipherIv). Always a
// whole number of blocks: an empty text still gives one block of padding.
std::string EncryptString(const std::string& text);

// The text inside a string from EncryptString, or from any AES-128-CBC/PKCS#7 sealer under
// the build key and IV. The result ends at its first NUL byte. Never fails loudly: input that
// does not decode gives an empty or garbled string, never a crash. Padding is judged by the
// last byte v: 1..M (M the sealed length) must be v copies of v, which are removed - one
// byte out of line clears the whole result; any other v is left in place.
std::string DecryptString(const std::string& text);

// The same two with an explicit 16-byte key and IV, for callers and tests that hold their own.
std::string EncryptString(const std::string& text, const char* key, const char* iv);
std::string DecryptString(const std::string& text, const char* key, const char* iv);
