// Conversions between the kit's wide text and the UTF-8 that skins, zip names, TinyXML and
// pango use. Invalid input never fails: it reads as U+FFFD, so a bad byte costs one glyph
// rather than a whole label.
#pragma once

#include <string>

#include "kit/DuiString.h"

namespace DuiLib {

std::string WideToUtf8(LPCTSTR pstr);
CDuiString Utf8ToWide(const char* pstr, size_t nLength);
inline CDuiString Utf8ToWide(const char* pstr) {
  return Utf8ToWide(pstr, pstr ? std::char_traits<char>::length(pstr) : 0);
}

}  // namespace DuiLib
