// The function handler behind the page-facing "JsCallWindowsClient": every call with two or
// more arguments becomes one "jsCallMsg" process message to the browser process.
#pragma once

#include "runtime/cef_v8.h"

class CBrowserV8Handler : public CefV8Handler {
 public:
  CBrowserV8Handler() = default;

  // Not handled for any other name. Fewer than two arguments: handled, the page gets
  // undefined and nothing is sent. Otherwise the page gets "ReceiveOk" at once and the
  // message carries every argument's string, in call order. Never throws into the page.
  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override;

 private:
  IMPLEMENT_REFCOUNTING(CBrowserV8Handler);
};
