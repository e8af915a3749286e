// Wide-string formatting with the Windows run-time's meaning of the conversions, and
// comparisons without regard to case.
//
// The C library's vswprintf cannot be used directly: in a wide format it reads "%s" as a
// narrow string and converts it in the C library's locale, which this program keeps as "C",
// so any non-ASCII narrow argument would fail the whole call. Each conversion is therefore
// read and formatted here, and only numbers go through snprintf.
#include "win32/strings.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "win32/Utf8.h"
#include "win32/kernel.h"

namespace {

enum class Size { None, Char, Short, Long, LongLong, IntMax, SizeT, PtrDiff, LongDouble, Wide };

struct Conversion {
  std::string flags;
  int nWidth = -1;
  int nPrecision = -1;
  Size size = Size::None;
  wchar_t type = 0;
};

// Reads a decimal field (no digits read as 0); false when it does not fit an int.
bool ReadNumber(const wchar_t*& p, int& nValue) {
  long long nTotal = 0;
  while (*p >= L'0' && *p <= L'9') {
    nTotal = nTotal * 10 + (*p++ - L'0');
    if (nTotal > INT_MAX) return false;
  }
  nValue = static_cast<int>(nTotal);
  return true;
}

// Length modifiers, the Windows run-time's own among them; longer spellings first.
void ReadSize(const wchar_t*& p, Size& size) {
  struct Modifier {
    const wchar_t* pszText;
    Size size;
  };
  static constexpr Modifier kModifiers[] = {
      {L"I64", Size::LongLong}, {L"I32", Size::None},     {L"hh", Size::Char},
      {L"ll", Size::LongLong},  {L"I", Size::SizeT},      {L"h", Size::Short},
      {L"l", Size::Long},       {L"j", Size::IntMax},     {L"z", Size::SizeT},
      {L"t", Size::PtrDiff},    {L"L", Size::LongDouble}, {L"w", Size::Wide},
  };
  for (const Modifier& modifier : kModifiers) {
    const size_t nLength = std::wcslen(modifier.pszText);
    if (std::wcsncmp(p, modifier.pszText, nLength) == 0) {
      size = modifier.size;
      p += nLength;
      return;
    }
  }
}

// Formats one number with snprintf (whose output is ASCII in any locale the program uses).
template <class T>
void AppendNumber(std::wstring& out, const Conversion& conv, const char* pszSize, T value) {
  std::string strConversion = "%" + conv.flags;
  if (conv.nWidth >= 0) strConversion += std::to_string(conv.nWidth);
  if (conv.nPrecision >= 0) strConversion += "." + std::to_string(conv.nPrecision);
  strConversion += pszSize;
  strConversion.push_back(static_cast<char>(conv.type));
  char small[64];
  int nLength = std::snprintf(small, sizeof(small), strConversion.c_str(), value);
  if (nLength < 0) return;
  if (static_cast<size_t>(nLength) < sizeof(small)) {
    out.append(small, small + nLength);
    return;
  }
  std::string large(static_cast<size_t>(nLength) + 1, '\0');
  std::snprintf(large.data(), large.size(), strConversion.c_str(), value);
  out.append(large.begin(), large.begin() + nLength);
}

// Text (strings, characters, pointers) padded to the width; a '0' flag pads with zeros, as the
// Windows run-time does even for strings.
void AppendPadded(std::wstring& out, const Conversion& conv, std::wstring_view text) {
  const size_t nWidth = conv.nWidth > 0 ? static_cast<size_t>(conv.nWidth) : 0;
  const size_t nPad = nWidth > text.size() ? nWidth - text.size() : 0;
  const bool bLeft = conv.flags.find('-') != std::string::npos;
  const wchar_t fill = !bLeft && conv.flags.find('0') != std::string::npos ? L'0' : L' ';
  if (!bLeft) out.append(nPad, fill);
  out += text;
  if (bLeft) out.append(nPad, L' ');
}

// Narrow arguments are in the ANSI code page. With a precision, no byte past it is read: the
// argument need not be terminated then.
std::wstring WidenArgument(const char* psz, int nPrecision) {
  const size_t nBytes =
      nPrecision >= 0 ? strnlen(psz, static_cast<size_t>(nPrecision)) : std::strlen(psz);
  if (nBytes == 0) return std::wstring();
  const int nLength = MultiByteToWideChar(CP_ACP, 0, psz, static_cast<int>(nBytes), nullptr, 0);
  if (nLength <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(nLength), L'\0');
  MultiByteToWideChar(CP_ACP, 0, psz, static_cast<int>(nBytes), text.data(), nLength);
  return text;
}

bool FormatOne(std::wstring& out, const Conversion& conv, va_list& args) {
  const bool bNarrowDefault = conv.type == L'S' || conv.type == L'C';
  const bool bNarrow = conv.size == Size::Short || (bNarrowDefault && conv.size == Size::None);
  const bool bWideSize = conv.size == Size::None || conv.size == Size::Short ||
                         conv.size == Size::Long || conv.size == Size::Wide;
  switch (conv.type) {
    case L'd':
    case L'i': {
      long long nValue = 0;
      switch (conv.size) {
        case Size::Char: nValue = static_cast<signed char>(va_arg(args, int)); break;
        case Size::Short: nValue = static_cast<short>(va_arg(args, int)); break;
        case Size::Long: nValue = va_arg(args, long); break;
        case Size::LongLong: nValue = va_arg(args, long long); break;
        case Size::IntMax: nValue = va_arg(args, intmax_t); break;
        case Size::SizeT: nValue = va_arg(args, ptrdiff_t); break;
        case Size::PtrDiff: nValue = va_arg(args, ptrdiff_t); break;
        case Size::None: nValue = va_arg(args, int); break;
        default: return false;
      }
      AppendNumber(out, conv, "ll", nValue);
      return true;
    }
    case L'u':
    case L'o':
    case L'x':
    case L'X': {
      unsigned long long nValue = 0;
      switch (conv.size) {
        case Size::Char: nValue = static_cast<unsigned char>(va_arg(args, unsigned)); break;
        case Size::Short: nValue = static_cast<unsigned short>(va_arg(args, unsigned)); break;
        case Size::Long: nValue = va_arg(args, unsigned long); break;
        case Size::LongLong: nValue = va_arg(args, unsigned long long); break;
        case Size::IntMax: nValue = va_arg(args, uintmax_t); break;
        case Size::SizeT: nValue = va_arg(args, size_t); break;
        case Size::PtrDiff:
          nValue = static_cast<unsigned long long>(va_arg(args, ptrdiff_t));
          break;
        case Size::None: nValue = va_arg(args, unsigned); break;
        default: return false;
      }
      AppendNumber(out, conv, "ll", nValue);
      return true;
    }
    case L'e':
    case L'E':
    case L'f':
    case L'F':
    case L'g':
    case L'G':
    case L'a':
    case L'A':
      if (conv.size == Size::LongDouble) {
        AppendNumber(out, conv, "L", va_arg(args, long double));
      } else if (conv.size == Size::None || conv.size == Size::Long) {
        AppendNumber(out, conv, "", va_arg(args, double));
      } else {
        return false;
      }
      return true;
    case L'c':
    case L'C': {
      if (!bWideSize) return false;
      const int nValue = va_arg(args, int);
      if (bNarrow) {
        const char ch = static_cast<char>(nValue);
        const std::wstring text = ch ? WidenArgument(&ch, 1) : std::wstring(1, L'\0');
        AppendPadded(out, conv, text);
      } else {
        const wchar_t ch = static_cast<wchar_t>(nValue);
        AppendPadded(out, conv, std::wstring_view(&ch, 1));
      }
      return true;
    }
    case L's':
    case L'S': {
      if (!bWideSize) return false;
      std::wstring text;
      if (bNarrow) {
        const char* psz = va_arg(args, const char*);
        text = psz ? WidenArgument(psz, conv.nPrecision) : L"(null)";
      } else {
        const wchar_t* psz = va_arg(args, const wchar_t*);
        if (!psz)
          text = L"(null)";
        else
          text.assign(psz, conv.nPrecision >= 0 ? wcsnlen(psz, static_cast<size_t>(conv.nPrecision))
                                                : std::wcslen(psz));
      }
      if (conv.nPrecision >= 0 && text.size() > static_cast<size_t>(conv.nPrecision))
        text.resize(static_cast<size_t>(conv.nPrecision));
      AppendPadded(out, conv, text);
      return true;
    }
    case L'p': {
      // The Windows run-time prints every digit of the pointer, in capitals, without "0x".
      char digits[32];
      std::snprintf(
          digits, sizeof(digits), conv.flags.find('#') != std::string::npos ? "0X%0*llX" : "%0*llX",
          static_cast<int>(sizeof(void*) * 2),
          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(args, void*))));
      Conversion padding = conv;
      padding.flags.erase(std::remove(padding.flags.begin(), padding.flags.end(), '0'),
                          padding.flags.end());
      AppendPadded(out, padding, std::wstring(digits, digits + std::strlen(digits)));
      return true;
    }
    default:
      // %n among them: writing through an argument is refused, as by the Windows run-time.
      return false;
  }
}

// The whole output, or false on a format the Windows run-time would reject.
bool Format(const wchar_t* pszFormat, va_list args, std::wstring& out) {
  if (!pszFormat) return false;
  va_list local;
  va_copy(local, args);
  bool bOk = true;
  for (const wchar_t* p = pszFormat; *p && bOk;) {
    if (*p != L'%') {
      out.push_back(*p++);
      continue;
    }
    ++p;
    if (*p == L'%') {
      out.push_back(*p++);
      continue;
    }
    Conversion conv;
    while (*p && std::wcschr(L"-+ #0", *p)) conv.flags.push_back(static_cast<char>(*p++));
    if (*p == L'*') {
      ++p;
      conv.nWidth = va_arg(local, int);
      // A negative width from the arguments means left alignment.
      if (conv.nWidth < 0) {
        conv.flags.push_back('-');
        conv.nWidth = conv.nWidth == INT_MIN ? INT_MAX : -conv.nWidth;
      }
    } else if (*p >= L'1' && *p <= L'9' && !ReadNumber(p, conv.nWidth)) {
      bOk = false;
      break;
    }
    if (*p == L'.') {
      ++p;
      if (*p == L'*') {
        ++p;
        conv.nPrecision = va_arg(local, int);
        if (conv.nPrecision < 0) conv.nPrecision = -1;
      } else if (!ReadNumber(p, conv.nPrecision)) {
        bOk = false;
        break;
      }
    }
    ReadSize(p, conv.size);
    if (!*p) {
      bOk = false;
      break;
    }
    conv.type = *p++;
    bOk = FormatOne(out, conv, local);
  }
  va_end(local);
  return bOk;
}

// Simple lower-case mapping for every Unicode character; the C library's towlower knows only
// ASCII in the "C" locale this program runs in.
wchar_t Fold(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c - L'A' + L'a');
  if (c < 0x80 || !Win32IsScalarValue(c)) return c;
  return static_cast<wchar_t>(g_unichar_tolower(static_cast<gunichar>(c)));
}

int CompareFolded(const wchar_t* a, const wchar_t* b, size_t nCount) {
  for (size_t i = 0; i < nCount; ++i) {
    const wchar_t ca = Fold(a[i]);
    const wchar_t cb = Fold(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) break;
  }
  return 0;
}

// What the Windows run-time returns for a null argument.
constexpr int kNlsCompareError = INT_MAX;

}  // namespace

int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args) {
  std::wstring out;
  if (!Format(format, args, out)) return -1;
  if (out.size() > static_cast<size_t>(INT_MAX)) return -1;
  // A null buffer of no size asks for the length, as with _vscwprintf.
  if (!buffer) return count == 0 ? static_cast<int>(out.size()) : -1;
  if (out.size() < count) {
    std::copy(out.begin(), out.end(), buffer);
    buffer[out.size()] = L'\0';
    return static_cast<int>(out.size());
  }
  if (count > 0) {
    std::copy_n(out.begin(), count - 1, buffer);
    buffer[count - 1] = L'\0';
  }
  return -1;
}

int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int nResult = _vsnwprintf(buffer, count, format, args);
  va_end(args);
  return nResult;
}

int _vscwprintf(const wchar_t* format, va_list args) {
  std::wstring out;
  if (!Format(format, args, out) || out.size() > static_cast<size_t>(INT_MAX)) return -1;
  return static_cast<int>(out.size());
}

int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args) {
  constexpr size_t kLimit = 1024;
  if (!buffer) return -1;
  std::wstring out;
  if (!Format(format, args, out)) {
    buffer[0] = L'\0';
    return -1;
  }
  const size_t nLength = std::min(out.size(), kLimit - 1);
  std::copy_n(out.begin(), nLength, buffer);
  buffer[nLength] = L'\0';
  return static_cast<int>(nLength);
}

int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int nResult = wvsprintfW(buffer, format, args);
  va_end(args);
  return nResult;
}

int _wcsicmp(const wchar_t* a, const wchar_t* b) {
  if (!a || !b) return kNlsCompareError;
  return CompareFolded(a, b, SIZE_MAX);
}

int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count) {
  if (count == 0) return 0;
  if (!a || !b) return kNlsCompareError;
  return CompareFolded(a, b, count);
}

int _stricmp(const char* a, const char* b) {
  if (!a || !b) return kNlsCompareError;
  for (;; ++a, ++b) {
    // Lower case, as the Windows run-time folds: it decides where '_' sorts against letters.
    const int ca = std::tolower(static_cast<unsigned char>(*a));
    const int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb) return ca - cb;
    if (!ca) return 0;
  }
}

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  // Null counts as the empty string here, as in the Windows call.
  return CompareFolded(a ? a : L"", b ? b : L"", SIZE_MAX);
}

int lstrlenW(LPCWSTR s) { return s ? static_cast<int>(std::wcslen(s)) : 0; }
