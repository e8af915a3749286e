#include "app/QueryValue.h"

#include "app/TextConv.h"

using DuiLib::CDuiString;

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string PercentEncodeQueryBytes(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string strOut;
  strOut.reserve(bytes.size());
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      strOut.push_back(ch);
    } else {
      strOut.push_back('%');
      strOut.push_back(kHex[c >> 4]);
      strOut.push_back(kHex[c & 0x0F]);
    }
  }
  return strOut;
}

CDuiString EncodeQueryValue(LPCTSTR pszValue) {
  // Only ASCII is left after encoding, so reading it back as UTF-8 changes nothing.
  return Utf8ToWide(PercentEncodeQueryBytes(WideToUtf8(pszValue)).c_str());
}
