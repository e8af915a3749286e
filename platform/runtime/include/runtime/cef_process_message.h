// A message between a renderer and the browser process: a name and a list of values.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"
#include "runtime/cef_types.h"
#include "runtime/cef_values.h"

class CefProcessMessage : public virtual CefBase {
 public:
  static CefRefPtr<CefProcessMessage> Create(const CefString& name);

  bool IsValid() { return true; }
  // Receivers may change what they were given: nothing reads a message after delivery.
  bool IsReadOnly() { return false; }
  CefRefPtr<CefProcessMessage> Copy();
  CefString GetName() { return m_strName; }
  CefRefPtr<CefListValue> GetArgumentList() { return m_arguments; }

 private:
  explicit CefProcessMessage(const CefString& name);

  CefString m_strName;
  CefRefPtr<CefListValue> m_arguments;

  IMPLEMENT_REFCOUNTING(CefProcessMessage);
};
