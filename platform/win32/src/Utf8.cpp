// UTF-8 coding shared by the layer's calls (see Utf8.h).
#include "win32/Utf8.h"

std::wstring Win32DecodeUtf8(std::string_view bytes, bool* pbInvalid) {
  std::wstring text;
  text.reserve(bytes.size());
  bool bInvalid = false;
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      text.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    }
    // The range the second byte must fall in excludes overlong forms, surrogates and values
    // past U+10FFFF, so every sequence accepted here is a scalar value.
    int nMore = 0;
    unsigned long code = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      nMore = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      nMore = 2;
      code = lead & 0x0F;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      nMore = 3;
      code = lead & 0x07;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    } else {
      text.push_back(L'\uFFFD');
      bInvalid = true;
      ++i;
      continue;
    }
    size_t j = i + 1;
    int nTaken = 0;
    for (; nTaken < nMore && j < n; ++nTaken, ++j) {
      const auto next = static_cast<unsigned char>(bytes[j]);
      if (next < lo || next > hi) break;
      code = (code << 6) | (next & 0x3F);
      lo = 0x80;
      hi = 0xBF;
    }
    if (nTaken == nMore) {
      text.push_back(static_cast<wchar_t>(code));
    } else {
      // The byte that broke the sequence starts the next one.
      text.push_back(L'\uFFFD');
      bInvalid = true;
    }
    i = j;
  }
  if (pbInvalid) *pbInvalid = bInvalid;
  return text;
}

void Win32AppendUtf8(std::string& out, unsigned long code) {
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

std::string Win32EncodeUtf8(std::wstring_view text, bool* pbReplaced) {
  std::string bytes;
  bytes.reserve(text.size());
  bool bReplaced = false;
  for (wchar_t c : text) {
    unsigned long code = static_cast<unsigned int>(c);
    if (!Win32IsScalarValue(c)) {
      code = 0xFFFD;
      bReplaced = true;
    }
    Win32AppendUtf8(bytes, code);
  }
  if (pbReplaced) *pbReplaced = bReplaced;
  return bytes;
}
