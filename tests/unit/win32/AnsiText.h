// Narrow text in the ANSI code page, for tests of calls that read narrow text in it. The code
// page is the locale's character set, so the bytes of a character depend on the environment.
#pragma once

#include <string>

#include "win32/kernel.h"

// *pbLossy tells whether the code page lacks a character (it then holds the default one).
inline std::string AnsiText(const std::wstring& text, bool* pbLossy) {
  BOOL bUsed = FALSE;
  const int nSize =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, &bUsed);
  std::string bytes(static_cast<size_t>(nSize > 0 ? nSize : 0), '\0');
  if (nSize > 0)
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), nSize, nullptr,
                        &bUsed);
  *pbLossy = nSize <= 0 || bUsed != FALSE;
  return bytes;
}
