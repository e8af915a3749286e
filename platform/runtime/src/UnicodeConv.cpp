#include "UnicodeConv.h"

#include <cstdint>

static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32 on this platform");

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacement;
  if (c < 0x10000) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Reads one code point from UTF-16 at pos, advancing it; a lone surrogate reads as U+FFFD.
char32_t NextUtf16(std::u16string_view s, size_t& pos) {
  char32_t c = s[pos++];
  if (IsHighSurrogate(c)) {
    if (pos < s.size() && IsLowSurrogate(s[pos])) {
      char32_t low = s[pos++];
      return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    return kReplacement;
  }
  if (IsLowSurrogate(c)) return kReplacement;
  return c;
}

// Reads one code point from UTF-8 at pos, advancing it. An ill-formed sequence reads as one
// U+FFFD covering its longest valid prefix (at least one byte), the way the Unicode standard
// recommends; this keeps a stray byte from swallowing the well-formed text after it.
char32_t NextUtf8(std::string_view s, size_t& pos) {
  const uint8_t lead = static_cast<uint8_t>(s[pos++]);
  if (lead < 0x80) return lead;

  int nTrail = 0;
  char32_t c = 0;
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the first trail byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    nTrail = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    nTrail = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;  // overlong
    if (lead == 0xED) hi = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    nTrail = 3;
    c = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;  // overlong
    if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return kReplacement;  // continuation byte, overlong C0/C1, or F5..FF
  }

  for (int i = 0; i < nTrail; ++i) {
    if (pos >= s.size()) return kReplacement;
    const uint8_t b = static_cast<uint8_t>(s[pos]);
    if (b < lo || b > hi) return kReplacement;  // b starts the next sequence
    c = (c << 6) | (b & 0x3F);
    ++pos;
    lo = 0x80;
    hi = 0xBF;
  }
  return c;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) AppendUtf16(out, NextUtf8(utf8, pos));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t pos = 0; pos < utf16.size();) AppendUtf8(out, NextUtf16(utf16, pos));
  return out;
}

std::u16string WideToUtf16(std::wstring_view wide) {
  std::u16string out;
  out.reserve(wide.size());
  for (wchar_t w : wide) AppendUtf16(out, static_cast<char32_t>(static_cast<uint32_t>(w)));
  return out;
}

std::wstring Utf16ToWide(std::u16string_view utf16) {
  std::wstring out;
  out.reserve(utf16.size());
  for (size_t pos = 0; pos < utf16.size();) out.push_back(static_cast<wchar_t>(NextUtf16(utf16, pos)));
  return out;
}
