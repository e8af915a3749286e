#include "runtime/cef_string.h"

#include "UnicodeConv.h"

// A null pointer is the empty string: callers pass through whatever a lookup returned.
CefString::CefString(const char* utf8) {
  if (utf8) m_str = Utf8ToUtf16(utf8);
}

CefString::CefString(const std::string& utf8) : m_str(Utf8ToUtf16(utf8)) {}

CefString::CefString(const wchar_t* wide) {
  if (wide) m_str = WideToUtf16(wide);
}

CefString::CefString(const std::wstring& wide) : m_str(WideToUtf16(wide)) {}

CefString::CefString(const char16_t* utf16) {
  if (utf16) m_str = utf16;
}

std::string CefString::ToString() const { return Utf16ToUtf8(m_str); }

std::wstring CefString::ToWString() const { return Utf16ToWide(m_str); }
