#include "TextUtf8.h"

#include <cwchar>

namespace DuiLib {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& s, unsigned int cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string WideToUtf8(LPCTSTR pstr) {
  std::string s;
  if (pstr == nullptr) return s;
  for (; *pstr != L'\0'; ++pstr) AppendUtf8(s, static_cast<unsigned int>(*pstr));
  return s;
}

CDuiString Utf8ToWide(const char* pstr, size_t nLength) {
  std::wstring w;
  if (pstr == nullptr) return CDuiString();
  const auto* p = reinterpret_cast<const unsigned char*>(pstr);
  size_t i = 0;
  while (i < nLength && p[i] != 0) {
    const unsigned char c = p[i];
    unsigned int cp = 0;
    size_t nMore = 0;
    unsigned int nMin = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      nMore = 1;
      nMin = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      nMore = 2;
      nMin = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      nMore = 3;
      nMin = 0x10000;
    } else {
      w.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k <= nMore; ++k) {
      if (i + k >= nLength || (p[i + k] & 0xC0) != 0x80) break;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (k <= nMore) {
      w.push_back(kReplacement);  // cut short: resume at the byte that broke the sequence
      i += k;
      continue;
    }
    if (cp < nMin || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    w.push_back(static_cast<wchar_t>(cp));
    i += nMore + 1;
  }
  return CDuiString(w.c_str());
}

}  // namespace DuiLib
