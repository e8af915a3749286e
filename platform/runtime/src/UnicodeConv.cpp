#include "UnicodeConv.h"

#include <cstddef>
#include <cstdint>

#include "win32/Utf8.h"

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

}  // namespace

// UTF-8 goes through the platform's one decoder and encoder, after a leading run of ASCII
// copied as it is: most of what passes here (addresses, script, names) is ASCII throughout,
// and a page's address can be kilobytes long and cross on every bridge message. An ASCII
// unit is a whole character in all three forms, so the rest starts on a character.
std::u16string Utf8ToUtf16(std::string_view utf8) {
  size_t nAscii = 0;
  while (nAscii < utf8.size() && static_cast<unsigned char>(utf8[nAscii]) < 0x80) ++nAscii;
  std::u16string out(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(nAscii));
  if (nAscii < utf8.size()) out += WideToUtf16(Win32DecodeUtf8(utf8.substr(nAscii)));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  size_t nAscii = 0;
  while (nAscii < utf16.size() && utf16[nAscii] < 0x80) ++nAscii;
  std::string out(nAscii, '\0');
  for (size_t i = 0; i < nAscii; ++i) out[i] = static_cast<char>(utf16[i]);
  if (nAscii < utf16.size()) out += Win32EncodeUtf8(Utf16ToWide(utf16.substr(nAscii)));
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
