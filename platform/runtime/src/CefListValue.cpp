#include "runtime/cef_values.h"

CefRefPtr<CefListValue> CefListValue::Create() { return new CefListValue(); }

// Sizes no vector can have are refused rather than thrown about.
bool CefListValue::SetSize(size_t size) {
  if (size > m_values.max_size()) return false;
  m_values.resize(size);
  return true;
}

size_t CefListValue::GetSize() const { return m_values.size(); }

// Setting past the end grows the list, as callers fill start-up information by index.
bool CefListValue::SetString(size_t index, const CefString& value) {
  if (index >= m_values.max_size()) return false;
  if (index >= m_values.size()) m_values.resize(index + 1);
  m_values[index] = value;
  return true;
}

CefString CefListValue::GetString(size_t index) const {
  return index < m_values.size() ? m_values[index] : CefString();
}
