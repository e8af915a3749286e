// What a browser shows about its page. UI thread.
#pragma once

#include <vector>

#include "runtime/cef_base.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"

class CefDisplayHandler : public virtual CefBase {
 public:
  virtual void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                               const CefString& url) {
    (void)browser;
    (void)frame;
    (void)url;
  }
  virtual void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
    (void)browser;
    (void)title;
  }
  virtual void OnFaviconURLChange(CefRefPtr<CefBrowser> browser, const std::vector<CefString>& icon_urls) {
    (void)browser;
    (void)icon_urls;
  }
  virtual void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) {
    (void)browser;
    (void)fullscreen;
  }
  // False: the runtime shows its standard tooltip.
  virtual bool OnTooltip(CefRefPtr<CefBrowser> browser, CefString& text) {
    (void)browser;
    (void)text;
    return false;
  }
  virtual void OnStatusMessage(CefRefPtr<CefBrowser> browser, const CefString& value) {
    (void)browser;
    (void)value;
  }
  // False: the message goes to the runtime's console output.
  virtual bool OnConsoleMessage(CefRefPtr<CefBrowser> browser, const CefString& message,
                                const CefString& source, int line) {
    (void)browser;
    (void)message;
    (void)source;
    (void)line;
    return false;
  }
};
