// UTF-8 and wide text for the platform layers: paths, the environment, the command line,
// private-profile files, skins and pango are UTF-8 on Linux, while every wide call takes
// wchar_t. One decoder for all of them, so that bad bytes read the same everywhere.
#pragma once

#include <string>
#include <string_view>

// Decodes UTF-8. Each maximal ill-formed subsequence (a lead byte with the continuation bytes
// that fit it so far) becomes one U+FFFD, so bytes that are not text still give a readable,
// stable result; *pbInvalid (when given) tells whether that happened.
std::wstring Win32DecodeUtf8(std::string_view bytes, bool* pbInvalid = nullptr);

// Encodes wide text. wchar_t holds any 32-bit value on Linux: surrogates and values past
// U+10FFFF name no character and become U+FFFD; *pbReplaced tells whether that happened.
std::string Win32EncodeUtf8(std::wstring_view text, bool* pbReplaced = nullptr);

// Appends the UTF-8 form of a code point up to U+10FFFF as it is, a lone surrogate included
// (the caller decides what to do with values that name no character).
void Win32AppendUtf8(std::string& out, unsigned long code);

// Whether a wide character is a Unicode scalar value that UTF-8 (or any code page) can carry.
inline bool Win32IsScalarValue(wchar_t c) {
  const auto code = static_cast<unsigned long>(static_cast<unsigned int>(c));
  return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}
