// What the harnesses share: a check that stops the run with a message (libFuzzer keeps the
// input that reached it) and text from raw bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "win32/kernel.h"

#define FUZZ_CHECK(condition)                                                                 \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);     \
      std::abort();                                                                           \
    }                                                                                         \
  } while (0)

namespace fuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The bytes read as UTF-8, as the layers read outside text (bad sequences become U+FFFD).
inline std::wstring Widen(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 1u << 20) return std::wstring();
  const int nBytes = static_cast<int>(bytes.size());
  const int nWide = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), nBytes, nullptr, 0);
  if (nWide <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(nWide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), nBytes, wide.data(), nWide);
  return wide;
}

// Splits at the first NUL: the part before it and the rest (empty without a NUL).
inline std::string_view TakeUntilNul(std::string_view& bytes) {
  const size_t nNul = bytes.find('\0');
  std::string_view head = bytes.substr(0, nNul);
  bytes = nNul == std::string_view::npos ? std::string_view() : bytes.substr(nNul + 1);
  return head;
}

#ifdef ZQ_FUZZ_SKIN_ZIP
// The packed skin archive of the build, for harnesses that paint with the real images.
inline const std::string& SkinZip() {
  static const std::string s_zip = [] {
    std::ifstream in(ZQ_FUZZ_SKIN_ZIP, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return s_zip;
}
#endif

}  // namespace fuzz
