// A browser's life: pop-ups, creation and closing. UI thread.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"
#include "runtime/cef_types.h"
#include "runtime/cef_types_wrappers.h"
#include "runtime/cef_win.h"

class CefClient;

class CefLifeSpanHandler : public virtual CefBase {
 public:
  typedef cef_window_open_disposition_t WindowOpenDisposition;

  // A page asks for a new browser (a link with a target, window.open). True cancels; false
  // creates the pop-up as windowInfo, client and settings now say (the opener's client and
  // settings, a window of its own, unless changed here).
  virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             const CefString& target_url, const CefString& target_frame_name,
                             WindowOpenDisposition target_disposition, bool user_gesture,
                             const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                             CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                             bool* no_javascript_access) {
    (void)browser;
    (void)frame;
    (void)target_url;
    (void)target_frame_name;
    (void)target_disposition;
    (void)user_gesture;
    (void)popupFeatures;
    (void)windowInfo;
    (void)client;
    (void)settings;
    (void)no_javascript_access;
    return false;
  }
  // The browser exists; it is the first event of every browser.
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) { (void)browser; }
  virtual bool RunModal(CefRefPtr<CefBrowser> browser) {
    (void)browser;
    return false;
  }
  // The browser's native window is going. The answer only matters for CloseBrowser: true
  // means the client closes the window itself.
  virtual bool DoClose(CefRefPtr<CefBrowser> browser) {
    (void)browser;
    return false;
  }
  // The last event of every browser; afterwards the runtime drops its references.
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) { (void)browser; }
};
