// The runtime's string: UTF-16 inside; ToString gives UTF-8, ToWString the wide text.
#pragma once

#include <string>

class CefString {
 public:
  CefString() = default;
  CefString(const char* utf8);
  CefString(const std::string& utf8);
  CefString(const wchar_t* wide);
  CefString(const std::wstring& wide);
  CefString(const char16_t* utf16);
  CefString(const std::u16string& utf16) : m_str(utf16) {}

  std::string ToString() const;
  std::wstring ToWString() const;
  const std::u16string& ToString16() const { return m_str; }
  const char16_t* c_str() const { return m_str.c_str(); }
  size_t length() const { return m_str.length(); }
  bool empty() const { return m_str.empty(); }
  void clear() { m_str.clear(); }

  bool operator==(const CefString& o) const { return m_str == o.m_str; }
  bool operator!=(const CefString& o) const { return m_str != o.m_str; }
  bool operator<(const CefString& o) const { return m_str < o.m_str; }

 private:
  std::u16string m_str;
};
