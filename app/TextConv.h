// Conversions at the edges of the client, where 8-bit text meets the wide strings inside it.
#pragma once

#include <string>

#include "kit/DuiString.h"
#include "win32/types.h"

// Wide text to 8-bit text in the calling thread's ANSI code page; characters the code page
// cannot represent become the conversion's default character.
std::string WideToAnsi(LPCWSTR pszWide);
// 8-bit text in the ANSI code page to wide text.
DuiLib::CDuiString AnsiToWide(const char* pszAnsi);
// UTF-8 to wide text (build settings, the environment).
DuiLib::CDuiString Utf8ToWide(const char* pszUtf8);
// Wide text to UTF-8, whatever the code page (values percent-encoded into queries).
std::string WideToUtf8(LPCWSTR pszWide);

// The platform's path separator: the client joins and cuts paths only at this character.
inline constexpr wchar_t kPathSeparator = L'/';
inline constexpr char kPathSeparatorA = '/';
