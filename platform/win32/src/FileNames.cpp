// File names between wide text, the ANSI code page and the file system's bytes (FileNames.h).
#include "win32/FileNames.h"

#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "CodePage.h"
#include "win32/Utf8.h"

namespace {

bool IsUtf8Name(const std::string& codeset) {
  return strcasecmp(codeset.c_str(), "UTF-8") == 0 || strcasecmp(codeset.c_str(), "UTF8") == 0;
}

// The file system's character set, empty for UTF-8; read once, like the ANSI code page.
const std::string& FileNameCodeset() {
  static const std::string s_codeset = []() -> std::string {
    const char* pszList = std::getenv("G_FILENAME_ENCODING");
    if (pszList && *pszList) {
      std::string first(pszList, std::strcspn(pszList, ","));
      if (first == "@locale") return Win32AnsiCodeset();
      if (IsUtf8Name(first)) return std::string();
      iconv_t hProbe = iconv_open(first.c_str(), "WCHAR_T");
      // A character set iconv does not know leaves names in UTF-8, GLib's own default.
      if (hProbe == reinterpret_cast<iconv_t>(-1)) return std::string();
      iconv_close(hProbe);
      return first;
    }
    if (std::getenv("G_BROKEN_FILENAMES")) return Win32AnsiCodeset();
    return std::string();
  }();
  return s_codeset;
}

// Strict iconv over the whole input: false at anything the source lacks or the target
// cannot take. Flushes the shift state of stateful character sets.
bool Convert(const char* pszTo, const char* pszFrom, const char* pInput, size_t nInput,
             std::string& out) {
  iconv_t h = iconv_open(pszTo, pszFrom);
  if (h == reinterpret_cast<iconv_t>(-1)) return false;
  out.clear();
  char* pIn = const_cast<char*>(pInput);
  size_t nLeft = nInput;
  char buffer[1024];
  bool bOk = true;
  for (bool bFlushing = false;;) {
    char* pOut = buffer;
    size_t nRoom = sizeof(buffer);
    size_t nResult = bFlushing ? iconv(h, nullptr, nullptr, &pOut, &nRoom)
                               : iconv(h, &pIn, &nLeft, &pOut, &nRoom);
    const int nError = errno;
    out.append(buffer, static_cast<size_t>(pOut - buffer));
    if (nResult == static_cast<size_t>(-1)) {
      if (nError == E2BIG) continue;
      bOk = false;
      break;
    }
    // Glibc's iconv counts irreversible conversions (a character set's substitutes) in
    // its result: a name changed on the way is no longer the same name.
    if (nResult != 0) {
      bOk = false;
      break;
    }
    if (bFlushing) break;
    bFlushing = nLeft == 0;
  }
  iconv_close(h);
  return bOk;
}

bool WideToCodeset(std::wstring_view text, const std::string& codeset, std::string& bytes) {
  if (!std::all_of(text.begin(), text.end(), Win32IsScalarValue)) return false;
  if (codeset.empty()) {
    bytes = Win32EncodeUtf8(text);
    return true;
  }
  return Convert(codeset.c_str(), "WCHAR_T", reinterpret_cast<const char*>(text.data()),
                 text.size() * sizeof(wchar_t), bytes);
}

bool CodesetToWide(std::string_view bytes, const std::string& codeset, std::wstring& text) {
  if (codeset.empty()) {
    bool bInvalid = false;
    text = Win32DecodeUtf8(bytes, &bInvalid);
    return !bInvalid;
  }
  std::string wide;
  if (!Convert("WCHAR_T", codeset.c_str(), bytes.data(), bytes.size(), wide)) return false;
  text.assign(reinterpret_cast<const wchar_t*>(wide.data()), wide.size() / sizeof(wchar_t));
  return true;
}

}  // namespace

bool Win32FileNameFromWide(std::wstring_view name, std::string& bytes) {
  if (name.find(L'\0') != name.npos) return false;
  return WideToCodeset(name, FileNameCodeset(), bytes);
}

bool Win32FileNameFromAnsi(std::string_view name, std::string& bytes) {
  std::wstring wide;
  return CodesetToWide(name, Win32AnsiCodeset(), wide) && Win32FileNameFromWide(wide, bytes);
}

bool Win32FileNameToWide(std::string_view bytes, std::wstring& name) {
  return CodesetToWide(bytes, FileNameCodeset(), name);
}

bool Win32FileNameToAnsi(std::string_view bytes, std::string& name) {
  std::wstring wide;
  if (Win32FileNameToWide(bytes, wide) && WideToCodeset(wide, Win32AnsiCodeset(), name))
    return true;
  // What cannot be told is reported as "?", character by character where the name decodes,
  // byte by byte where it does not, as a Windows search reports names its code page lacks.
  name.clear();
  if (!Win32FileNameToWide(bytes, wide)) {
    for (char c : bytes) name.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    return false;
  }
  for (wchar_t c : wide) {
    std::string one;
    name += WideToCodeset(std::wstring_view(&c, 1), Win32AnsiCodeset(), one) ? one : "?";
  }
  return false;
}
