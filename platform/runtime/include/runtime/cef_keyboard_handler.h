// Keys on their way to a browser's page. UI thread.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_types_wrappers.h"
#include "runtime/cef_win.h"

class CefKeyboardHandler : public virtual CefBase {
 public:
  // Before the page sees the key; true keeps it from the page.
  virtual bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event,
                             bool* is_keyboard_shortcut) {
    (void)browser;
    (void)event;
    (void)os_event;
    (void)is_keyboard_shortcut;
    return false;
  }
  // After the page left the key alone.
  virtual bool OnKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event) {
    (void)browser;
    (void)event;
    (void)os_event;
    return false;
  }
};
