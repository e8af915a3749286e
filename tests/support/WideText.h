// UTF-8 and wide text for tests, decoded here rather than by the layers under test, so that a
// fault in a layer's conversion cannot hide itself in a test's expectation. Paths from the
// file system (a scratch folder under $TMPDIR) and the literals the tests write are UTF-8;
// copying their bytes one by one into wchar_t would garble any character past ASCII.
#pragma once

#include <string>
#include <string_view>

namespace testtext {

// Decodes UTF-8; a byte that does not start a well-formed sequence becomes U+FFFD.
inline std::wstring Wide(std::string_view utf8) {
  std::wstring out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    size_t nLength = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead < 0x80) {
      nLength = 1;
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      nLength = 2;
      code = lead & 0x1F;
      least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      nLength = 3;
      code = lead & 0x0F;
      least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      nLength = 4;
      code = lead & 0x07;
      least = 0x10000;
    }
    bool bValid = nLength != 0 && i + nLength <= utf8.size();
    for (size_t k = 1; bValid && k < nLength; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      bValid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    bValid = bValid && code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    out.push_back(bValid ? static_cast<wchar_t>(code) : L'\uFFFD');
    i += bValid ? nLength : 1;
  }
  return out;
}

// Encodes wide text; a value that names no character becomes U+FFFD.
inline std::string Utf8(std::wstring_view wide) {
  std::string out;
  for (const wchar_t ch : wide) {
    auto code = static_cast<char32_t>(static_cast<unsigned int>(ch));
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

}  // namespace testtext
