// Wide-string formatting and comparison with the Windows run-time's meaning of the format
// conversions: in a wide format "%s" and "%c" take wide arguments, "%S", "%hs" and "%hc" take
// narrow ones, "%ls"/"%lc" stay wide. Everything else follows the C library.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "win32/types.h"

// Writes at most count characters. Returns the number written without the terminator, or -1
// when the output and its terminator do not fit (the buffer then holds count characters, the
// last of them a terminator when count > 0).
int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);
int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...);
// Number of characters the formatted text needs, without the terminator; -1 on a bad format.
int _vscwprintf(const wchar_t* format, va_list args);
// As on Windows: at most 1024 characters are written (terminator included).
int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args);
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);

// Comparison without regard to case (full Unicode simple case folding where the C library
// knows it).
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count);
int _stricmp(const char* a, const char* b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
int lstrlenW(LPCWSTR s);
