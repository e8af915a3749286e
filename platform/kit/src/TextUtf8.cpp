#include "TextUtf8.h"

#include <cstring>

#include "win32/Utf8.h"

namespace DuiLib {

std::string WideToUtf8(LPCTSTR pstr) {
  if (pstr == nullptr) return std::string();
  return Win32EncodeUtf8(pstr);
}

CDuiString Utf8ToWide(const char* pstr, size_t nLength) {
  if (pstr == nullptr) return CDuiString();
  // The text ends at its first NUL, as the wide string it becomes would.
  const void* pNul = std::memchr(pstr, '\0', nLength);
  if (pNul) nLength = static_cast<size_t>(static_cast<const char*>(pNul) - pstr);
  return CDuiString(Win32DecodeUtf8(std::string_view(pstr, nLength)).c_str());
}

}  // namespace DuiLib
