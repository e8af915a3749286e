// Code-page conversions both ways over any bytes. The first byte picks the code page, the
// second how to call: bit 0 a length of -1 (the text up to its terminator, which comes back
// too), bit 1 the strict flag, bit 2 the rest read as wide characters (4 bytes each) to
// convert to the code page instead.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace {

constexpr UINT kCodePages[] = {CP_UTF8, 65000, 936, 1252, 932, 50220, 54936, 20127, CP_ACP, 28591, 949, 950};

std::wstring ToWide(UINT nCodePage, DWORD dwFlags, const char* pBytes, int nBytes) {
  SetLastError(0);
  const int nSize = MultiByteToWideChar(nCodePage, dwFlags, pBytes, nBytes, nullptr, 0);
  if (nSize <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(nSize) + 1, L'#');
  FUZZ_CHECK(MultiByteToWideChar(nCodePage, dwFlags, pBytes, nBytes, wide.data(), nSize + 1) == nSize);
  FUZZ_CHECK(wide[static_cast<size_t>(nSize)] == L'#');  // nothing written past what it said
  if (nSize > 1) {
    SetLastError(0);
    FUZZ_CHECK(MultiByteToWideChar(nCodePage, dwFlags, pBytes, nBytes, wide.data(), nSize - 1) == 0);
    FUZZ_CHECK(GetLastError() == ERROR_INSUFFICIENT_BUFFER);
  }
  wide.resize(static_cast<size_t>(nSize));
  return wide;
}

std::string ToBytes(UINT nCodePage, DWORD dwFlags, const wchar_t* pWide, int nWide) {
  const int nSize = WideCharToMultiByte(nCodePage, dwFlags, pWide, nWide, nullptr, 0, nullptr, nullptr);
  if (nSize <= 0) return std::string();
  std::string bytes(static_cast<size_t>(nSize) + 1, '#');
  FUZZ_CHECK(WideCharToMultiByte(nCodePage, dwFlags, pWide, nWide, bytes.data(), nSize + 1, nullptr, nullptr) ==
             nSize);
  FUZZ_CHECK(bytes[static_cast<size_t>(nSize)] == '#');
  bytes.resize(static_cast<size_t>(nSize));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 1u << 16) return 0;  // tools/fuzz.sh: own_limit
  const UINT nCodePage = kCodePages[data[0] % (sizeof(kCodePages) / sizeof(kCodePages[0]))];
  const bool bTerminated = data[1] & 1, bStrict = data[1] & 2, bFromWide = data[1] & 4;
  const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const bool bUtf7or8 = nCodePage == CP_UTF8 || nCodePage == 65000;

  if (bFromWide) {
    std::wstring wide(rest.size() / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), rest.data(), wide.size() * sizeof(wchar_t));
    if (wide.empty()) return 0;
    const DWORD dwFlags = bStrict && bUtf7or8 ? 0x80 : 0;  // WC_ERR_INVALID_CHARS
    const std::string bytes =
        ToBytes(nCodePage, dwFlags, wide.c_str(), bTerminated ? -1 : static_cast<int>(wide.size()));
    if (bTerminated && !bytes.empty()) FUZZ_CHECK(bytes.back() == '\0');
    return 0;
  }

  if (rest.empty()) return 0;
  const DWORD dwFlags = bStrict ? MB_ERR_INVALID_CHARS : 0;
  const int nInput = bTerminated ? -1 : static_cast<int>(rest.size());
  const std::wstring wide = ToWide(nCodePage, dwFlags, rest.c_str(), nInput);
  if (wide.empty()) return 0;
  if (bTerminated) FUZZ_CHECK(wide.back() == L'\0');
  // And back: a terminated text stays terminated, and strict UTF-8 comes back byte for byte.
  const std::string back = ToBytes(nCodePage, 0, wide.c_str(), bTerminated ? -1 : static_cast<int>(wide.size()));
  if (bTerminated) FUZZ_CHECK(!back.empty() && back.back() == '\0');
  if (nCodePage == CP_UTF8 && bStrict) {
    const std::string original = bTerminated ? std::string(rest.c_str(), std::strlen(rest.c_str()) + 1) : rest;
    FUZZ_CHECK(back == original);
  }
  return 0;
}
