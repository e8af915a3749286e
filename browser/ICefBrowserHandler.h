// What a browser does, as the window that owns it hears it. The client handler of the browser
// (CBrowserHandler) forwards the runtime's callbacks here with the runtime's own arguments and
// returns the owner's answer as its own. Every operation has a default body: a window overrides
// only what it needs. The operations keep the order of the runtime callbacks they mirror; the
// twelfth (11, OnBeforeBrowse) came last, so it stands last whatever the runtime's order.
#pragma once

#include <vector>

#include "runtime/cef_browser.h"
#include "runtime/cef_client.h"
#include "runtime/cef_life_span_handler.h"
#include "runtime/cef_process_message.h"
#include "runtime/cef_request.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"
#include "runtime/cef_types.h"
#include "runtime/cef_types_wrappers.h"
#include "runtime/cef_win.h"

// Not counted and never deleted through this interface: the window that implements it must
// outlive its browser's last event (OnBeforeClose).
class ICefBrowserHandler {
 public:
  // 0. A page asks for a new browser. True cancels it; false lets the runtime create it with
  // what is left in windowInfo, client and settings.
  virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             const CefString& target_url, const CefString& target_frame_name,
                             CefLifeSpanHandler::WindowOpenDisposition target_disposition,
                             bool user_gesture, const CefPopupFeatures& popupFeatures,
                             CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                             CefBrowserSettings& settings, bool* no_javascript_access) {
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
    return true;
  }
  // 1 to 7: the display callbacks, in the runtime's order. The handler forwards 1 and 2 only;
  // 3 to 7 are kept so the table matches the runtime's display handler.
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
  virtual bool OnTooltip(CefRefPtr<CefBrowser> browser, CefString& text) {
    (void)browser;
    (void)text;
    return false;
  }
  virtual void OnStatusMessage(CefRefPtr<CefBrowser> browser, const CefString& value) {
    (void)browser;
    (void)value;
  }
  virtual bool OnConsoleMessage(CefRefPtr<CefBrowser> browser, const CefString& message,
                                const CefString& source, int line) {
    (void)browser;
    (void)message;
    (void)source;
    (void)line;
    return false;
  }
  // 8, 9: every frame's load start and end, sub-frames included.
  virtual void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
    (void)browser;
    (void)frame;
  }
  virtual void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {
    (void)browser;
    (void)frame;
    (void)httpStatusCode;
  }
  // 10. Every process message a renderer sent for this browser, unfiltered. It carries the
  // frame that sent it, as the runtime's own callback does: a page could otherwise have any
  // sub-frame (an advertisement, a page of another site) issue the game's commands, and only
  // the sender's frame (its GetURL) lets the window tell the game's page from the rest.
  // True: handled; false leaves the message to the runtime.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                        CefProcessId source_process, CefRefPtr<CefProcessMessage> message) {
    (void)browser;
    (void)frame;
    (void)source_process;
    (void)message;
    return false;
  }
  // 11. A navigation of any frame (sub-frames included, redirects with is_redirect) before
  // its request goes out. True cancels it: nothing is requested and the frame keeps the
  // document it holds. Load starts come only once the new document is running, too late to
  // keep a page from loading in this browser; this is the one place to move a load elsewhere.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefRequest> request, bool is_redirect) {
    (void)browser;
    (void)frame;
    (void)request;
    (void)is_redirect;
    return false;
  }
};
