// List of values carried by process messages and start-up information.
#pragma once

#include <vector>

#include "runtime/cef_base.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"

class CefListValue : public virtual CefBase {
 public:
  static CefRefPtr<CefListValue> Create();

  bool SetSize(size_t size);
  size_t GetSize() const;
  bool SetString(size_t index, const CefString& value);
  // The empty string for an index past the end.
  CefString GetString(size_t index) const;

 private:
  CefListValue() = default;
  std::vector<CefString> m_values;

  IMPLEMENT_REFCOUNTING(CefListValue);
};
