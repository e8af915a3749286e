// The browser control: the skin control that shows one browser. Only what the client handler
// calls is here so far; the control's creation of the browser, its visibility and its closing
// are completed together with the host window.
#pragma once

#include "runtime/cef_browser.h"
#include "runtime/cef_ref_ptr.h"

class CCefBrowserUI {
 public:
  virtual ~CCefBrowserUI() = default;

  // Runtime UI thread, under the handler's lock. The browser the control's handler now serves
  // (a newer one replaces an earlier one).
  virtual void SetBrowser(CefRefPtr<CefBrowser> browser) { m_Browser = browser; }

 protected:
  CefRefPtr<CefBrowser> m_Browser;
};
