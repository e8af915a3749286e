// Base64 as the string cipher carries its output: the standard alphabet, "=" padding and no
// line breaks, so a sealed string fits in one URL parameter or configuration value.
#pragma once

#include <cstddef>
#include <string>

// The one alphabet of the process: encoder and decoder both read it, so they cannot drift.
inline constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// length bytes at data as base64; a null data gives an empty string.
std::string Base64Encode(const unsigned char* data, size_t length);

// The bytes of text (as a std::string, which may hold NULs). Decoding stops at the end, the
// first "=" or the first character outside the alphabet, whichever comes first: text that
// arrives with a trailing line break or quote still decodes. Every four characters give
// three bytes; a final two or three give one or two; a lone final character gives nothing.
std::string Base64Decode(const std::string& text);
