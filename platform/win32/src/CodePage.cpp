// Code page conversions. UTF-8 is built in; the ANSI code page is the character set of the
// user's locale, and other numbered code pages go through iconv.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "win32/Utf8.h"
#include "CodePage.h"
#include "win32/kernel.h"

const std::string& Win32AnsiCodeset() {
  // Never destroyed: a worker thread (the remote configuration's) may still convert text
  // while static destructors run at exit.
  static const std::string* s_pCodeset = new std::string([] {
    // The process's own C locale stays "C" (see WinMain.cpp); the environment says what the
    // user's text is in, so ask it without changing the process's locale.
    locale_t hLocale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!hLocale) return std::string();
    std::string codeset = nl_langinfo_l(CODESET, hLocale);
    freelocale(hLocale);
    // The C locale's ASCII is taken as UTF-8: ASCII text reads the same either way, and
    // anything else from a C-locale environment (file names, say) is UTF-8 in practice.
    if (codeset.empty() || codeset == "ANSI_X3.4-1968" ||
        strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "UTF8") == 0)
      return std::string();
    iconv_t hProbe = iconv_open(codeset.c_str(), "WCHAR_T");
    if (hProbe == reinterpret_cast<iconv_t>(-1)) return std::string();
    iconv_close(hProbe);
    return codeset;
  }());
  return *s_pCodeset;
}

namespace {

constexpr UINT kCpOemcp = 1;
constexpr UINT kCpMacCp = 2;
constexpr UINT kCpThreadAcp = 3;
constexpr DWORD kErrorInvalidFlags = 1004;
constexpr DWORD kMbKnownFlags = 0x1 | 0x2 | 0x4 | MB_ERR_INVALID_CHARS;
constexpr DWORD kWcErrInvalidChars = 0x80;
constexpr DWORD kWcKnownFlags = 0x10 | 0x20 | 0x40 | kWcErrInvalidChars | 0x200 | 0x400;

// The iconv name of a code page; false when the code page is unknown. An empty name is UTF-8.
bool CodesetOf(UINT nCodePage, std::string& codeset) {
  struct Named {
    UINT nCodePage;
    const char* pszCodeset;
  };
  static constexpr Named kNamed[] = {
      {20127, "ANSI_X3.4-1968"}, {20866, "KOI8-R"}, {21866, "KOI8-U"},    {20932, "EUC-JP"},
      {51932, "EUC-JP"},         {51949, "EUC-KR"}, {20936, "GB2312"},    {54936, "GB18030"},
      {50220, "ISO-2022-JP"},    {65000, "UTF-7"},  {10000, "MACINTOSH"}, {28603, "ISO-8859-13"},
      {28605, "ISO-8859-15"},
  };
  switch (nCodePage) {
    case CP_ACP:
    case kCpOemcp:
    case kCpMacCp:
    case kCpThreadAcp:
      codeset = Win32AnsiCodeset();
      return true;
    case CP_UTF8:
      codeset.clear();
      return true;
    case 1200:
    case 1201:
    case 12000:
    case 12001:
      return false;  // UTF-16 and UTF-32 are wide-only code pages on Windows.
    default:
      break;
  }
  const Named* pNamed = std::find_if(std::begin(kNamed), std::end(kNamed), [&](const Named& named) {
    return named.nCodePage == nCodePage;
  });
  if (pNamed != std::end(kNamed)) {
    codeset = pNamed->pszCodeset;
  } else if (nCodePage >= 28591 && nCodePage <= 28599) {
    codeset = "ISO-8859-" + std::to_string(nCodePage - 28590);
  } else {
    codeset = "CP" + std::to_string(nCodePage);
  }
  iconv_t hProbe = iconv_open(codeset.c_str(), "WCHAR_T");
  if (hProbe == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(hProbe);
  return true;
}

class CIconv {
 public:
  CIconv(const char* pszTo, const char* pszFrom) : m_h(iconv_open(pszTo, pszFrom)) {}
  ~CIconv() {
    if (Valid()) iconv_close(m_h);
  }
  CIconv(const CIconv&) = delete;
  CIconv& operator=(const CIconv&) = delete;
  bool Valid() const { return m_h != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return m_h; }

 private:
  iconv_t m_h;
};

// Runs iconv over the whole input into out. At a sequence the source does not contain or the
// target cannot take, onBad appends its replacement and returns how many input bytes to skip.
// False when iconv itself fails.
template <class OnBad>
bool RunIconv(const CIconv& conv, const char* pInput, size_t nInput, std::string& out,
              OnBad onBad) {
  char* pIn = const_cast<char*>(pInput);
  size_t nLeft = nInput;
  char buffer[4096];
  bool bFlushing = false;
  for (;;) {
    char* pOut = buffer;
    size_t nRoom = sizeof(buffer);
    // Once the text is done, a null input flushes the shift state of stateful encodings.
    const size_t nResult = bFlushing ? iconv(conv.Get(), nullptr, nullptr, &pOut, &nRoom)
                                     : iconv(conv.Get(), &pIn, &nLeft, &pOut, &nRoom);
    const int nError = errno;
    out.append(buffer, static_cast<size_t>(pOut - buffer));
    if (nResult != static_cast<size_t>(-1)) {
      if (bFlushing) return true;
      bFlushing = nLeft == 0;
      continue;
    }
    if (nError == E2BIG) continue;
    if (bFlushing || (nError != EILSEQ && nError != EINVAL)) return false;
    const size_t nSkip = std::min(onBad(out), nLeft);
    pIn += nSkip;
    nLeft -= nSkip;
    bFlushing = nLeft == 0;
  }
}

constexpr UINT kCpUtf7 = 65000;

// iconv's UTF-7 has no form of its own for U+0000: it reads a NUL byte as invalid and writes
// U+0000 as "+AAA-". Windows passes a NUL through as a NUL, and a length of -1 depends on that
// for the terminator, so NULs go through unconverted and only the text between them is run
// through iconv. Units are the size of one character of the input and of the output.
template <class OnBad>
bool RunIconvPassingNuls(const CIconv& conv, const char* pInput, size_t nInput, size_t cbInUnit,
                         size_t cbOutUnit, std::string& out, OnBad onBad) {
  const std::string nul(cbInUnit, '\0');
  size_t nFrom = 0;
  for (;;) {
    size_t nTo = nFrom;
    while (nTo + cbInUnit <= nInput && std::memcmp(pInput + nTo, nul.data(), cbInUnit) != 0)
      nTo += cbInUnit;
    const bool bNul = nTo + cbInUnit <= nInput;
    if (!bNul) nTo = nInput;
    if (!RunIconv(conv, pInput + nFrom, nTo - nFrom, out, onBad)) return false;
    if (!bNul) return true;
    out.append(cbOutUnit, '\0');
    nFrom = nTo + cbInUnit;
  }
}

bool Validate(const void* pInput, int nInput, const void* pOutput, int nOutput) {
  if (!pInput || nInput == 0 || nInput < -1 || nOutput < 0 || (!pOutput && nOutput > 0) ||
      (pInput == pOutput)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

template <class Char>
int CopyOut(const std::basic_string<Char>& result, Char* pOutput, int nOutput) {
  if (result.empty()) {
    // Input that converts to nothing (a lone shift sequence) is reported as Windows does.
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (result.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  const int nNeeded = static_cast<int>(result.size());
  if (nOutput == 0) return nNeeded;
  if (nNeeded > nOutput) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(result.begin(), result.end(), pOutput);
  return nNeeded;
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  if (!Validate(lpMultiByteStr, cbMultiByte, lpWideCharStr, cchWideChar)) return 0;
  std::string codeset;
  if (!CodesetOf(CodePage, codeset)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // UTF-8 has no composition or glyph options on Windows either.
  const DWORD dwAllowed = CodePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : kMbKnownFlags;
  if (dwFlags & ~dwAllowed) {
    SetLastError(kErrorInvalidFlags);
    return 0;
  }
  // -1: the text runs to its terminator, which is converted (and counted) with it.
  const size_t nInput =
      cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  const bool bStrict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;

  std::wstring result;
  bool bInvalid = false;
  if (codeset.empty()) {
    result = Win32DecodeUtf8(std::string_view(lpMultiByteStr, nInput), &bInvalid);
  } else {
    CIconv conv("WCHAR_T", codeset.c_str());
    std::string wideBytes;
    const auto onBad = [&](std::string& out) {
      bInvalid = true;
      const wchar_t replacement = L'\uFFFD';
      out.append(reinterpret_cast<const char*>(&replacement), sizeof(replacement));
      return size_t{1};
    };
    const bool bOk =
        conv.Valid() &&
        (CodePage == kCpUtf7
             ? RunIconvPassingNuls(conv, lpMultiByteStr, nInput, 1, sizeof(wchar_t), wideBytes, onBad)
             : RunIconv(conv, lpMultiByteStr, nInput, wideBytes, onBad));
    if (!bOk) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    result.resize(wideBytes.size() / sizeof(wchar_t));
    std::memcpy(result.data(), wideBytes.data(), result.size() * sizeof(wchar_t));
  }
  if (bInvalid && bStrict) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return CopyOut(result, lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
  if (!Validate(lpWideCharStr, cchWideChar, lpMultiByteStr, cbMultiByte)) return 0;
  std::string codeset;
  if (!CodesetOf(CodePage, codeset)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Windows refuses a default character for UTF-8 asked for by number: every character has
  // a UTF-8 form, so the caller has misunderstood something.
  const bool bUtf8ByNumber = CodePage == CP_UTF8 || CodePage == 65000;
  if (bUtf8ByNumber && (lpDefaultChar || lpUsedDefaultChar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD dwAllowed = bUtf8ByNumber ? kWcErrInvalidChars : kWcKnownFlags;
  if (dwFlags & ~dwAllowed) {
    SetLastError(kErrorInvalidFlags);
    return 0;
  }
  const size_t nInput =
      cchWideChar == -1 ? std::wcslen(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  const std::wstring_view input(lpWideCharStr, nInput);
  const bool bStrict = (dwFlags & kWcErrInvalidChars) != 0;

  std::string result;
  bool bUsedDefault = false;
  if (codeset.empty()) {
    if (bStrict && !std::all_of(input.begin(), input.end(), Win32IsScalarValue)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    if (lpDefaultChar) {
      // The ANSI code page here is UTF-8: only code points that are no character need the
      // caller's default.
      for (wchar_t c : input) {
        if (Win32IsScalarValue(c)) {
          result += Win32EncodeUtf8(std::wstring_view(&c, 1));
        } else {
          result += lpDefaultChar;
          bUsedDefault = true;
        }
      }
    } else {
      result = Win32EncodeUtf8(input, &bUsedDefault);
    }
  } else {
    if (bStrict && !std::all_of(input.begin(), input.end(), Win32IsScalarValue)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    const char* pszDefault = lpDefaultChar ? lpDefaultChar : "?";
    CIconv conv(codeset.c_str(), "WCHAR_T");
    const auto onBad = [&](std::string& out) {
      bUsedDefault = true;
      out += pszDefault;
      return sizeof(wchar_t);
    };
    const char* pInput = reinterpret_cast<const char*>(input.data());
    const size_t cbInput = input.size() * sizeof(wchar_t);
    const bool bOk =
        conv.Valid() &&
        (CodePage == kCpUtf7
             ? RunIconvPassingNuls(conv, pInput, cbInput, sizeof(wchar_t), 1, result, onBad)
             : RunIconv(conv, pInput, cbInput, result, onBad));
    if (!bOk) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
  }
  if (lpUsedDefaultChar) *lpUsedDefaultChar = bUsedDefault ? TRUE : FALSE;
  return CopyOut(result, lpMultiByteStr, cbMultiByte);
}
