// Where browsers keep their cookies and cache. This runtime has one: the global context,
// over the web context CefInitialize made from cache_path.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_request_context_handler.h"

class CefRequestContext : public virtual CefBase {
 public:
  // The same object on every call between CefInitialize and CefShutdown.
  static CefRefPtr<CefRequestContext> GetGlobalContext();

  bool IsSame(CefRefPtr<CefRequestContext> other) { return other.get() == this; }
  bool IsGlobal() { return true; }
  CefRefPtr<CefRequestContextHandler> GetHandler() { return nullptr; }

 private:
  CefRequestContext() = default;
  IMPLEMENT_REFCOUNTING(CefRequestContext);
};
