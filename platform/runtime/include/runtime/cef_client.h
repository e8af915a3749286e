// A browser's client: hands out the handlers of each role and receives the renderers'
// process messages. A query that answers none leaves that role to the runtime's own
// behaviour.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_context_menu_handler.h"
#include "runtime/cef_display_handler.h"
#include "runtime/cef_download_handler.h"
#include "runtime/cef_geolocation_handler.h"
#include "runtime/cef_jsdialog_handler.h"
#include "runtime/cef_keyboard_handler.h"
#include "runtime/cef_life_span_handler.h"
#include "runtime/cef_load_handler.h"
#include "runtime/cef_process_message.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_request_handler.h"

// Roles the runtime always carries itself here: file dialogs, drag and drop, find, focus and
// rendering (there is no off-screen rendering).
class CefDialogHandler : public virtual CefBase {};
class CefDragHandler : public virtual CefBase {};
class CefFindHandler : public virtual CefBase {};
class CefFocusHandler : public virtual CefBase {};
class CefRenderHandler : public virtual CefBase {};

class CefClient : public virtual CefBase {
 public:
  virtual CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() { return nullptr; }
  virtual CefRefPtr<CefDialogHandler> GetDialogHandler() { return nullptr; }
  virtual CefRefPtr<CefDisplayHandler> GetDisplayHandler() { return nullptr; }
  virtual CefRefPtr<CefDownloadHandler> GetDownloadHandler() { return nullptr; }
  virtual CefRefPtr<CefDragHandler> GetDragHandler() { return nullptr; }
  virtual CefRefPtr<CefFindHandler> GetFindHandler() { return nullptr; }
  virtual CefRefPtr<CefFocusHandler> GetFocusHandler() { return nullptr; }
  virtual CefRefPtr<CefGeolocationHandler> GetGeolocationHandler() { return nullptr; }
  virtual CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() { return nullptr; }
  virtual CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() { return nullptr; }
  virtual CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() { return nullptr; }
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderHandler> GetRenderHandler() { return nullptr; }
  virtual CefRefPtr<CefRequestHandler> GetRequestHandler() { return nullptr; }

  // UI thread. A message a renderer sent to PID_BROWSER, with the frame that sent it (its
  // GetURL is the sender's address, so a receiver can check who is asking). True: handled.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                        CefProcessId source_process, CefRefPtr<CefProcessMessage> message) {
    (void)browser;
    (void)frame;
    (void)source_process;
    (void)message;
    return false;
  }
};
