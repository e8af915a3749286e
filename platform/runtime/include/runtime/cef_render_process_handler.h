// Callbacks of a renderer process, in the runtime's order. All come on the renderer's main
// thread; the defaults do nothing.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_frame.h"
#include "runtime/cef_load_handler.h"
#include "runtime/cef_process_message.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_request.h"
#include "runtime/cef_types.h"
#include "runtime/cef_v8.h"
#include "runtime/cef_values.h"

class CefDOMNode : public virtual CefBase {};
class CefV8Exception : public virtual CefBase {};
class CefV8StackTrace : public virtual CefBase {};

class CefRenderProcessHandler : public virtual CefBase {
 public:
  typedef cef_navigation_type_t NavigationType;

  // extra_info: what the browser process sends along; empty here.
  virtual void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) { (void)extra_info; }
  virtual void OnWebKitInitialized() {}
  virtual void OnBrowserCreated(CefRefPtr<CefBrowser> browser) { (void)browser; }
  virtual void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) { (void)browser; }
  virtual CefRefPtr<CefLoadHandler> GetLoadHandler() { return nullptr; }
  // Not asked here: navigations are decided in the browser process (OnBeforeBrowse).
  virtual bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request, NavigationType navigation_type,
                                  bool is_redirect) {
    (void)browser;
    (void)frame;
    (void)request;
    (void)navigation_type;
    (void)is_redirect;
    return false;
  }
  // A frame has a new window object (every frame, again after each navigation).
  virtual void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefRefPtr<CefV8Context> context) {
    (void)browser;
    (void)frame;
    (void)context;
  }
  virtual void OnContextReleased(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefV8Context> context) {
    (void)browser;
    (void)frame;
    (void)context;
  }
  virtual void OnUncaughtException(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Exception> exception,
                                   CefRefPtr<CefV8StackTrace> stackTrace) {
    (void)browser;
    (void)frame;
    (void)context;
    (void)exception;
    (void)stackTrace;
  }
  virtual void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefDOMNode> node) {
    (void)browser;
    (void)frame;
    (void)node;
  }
  // A message the browser process sent to PID_RENDERER. True: handled.
  virtual bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                        CefRefPtr<CefProcessMessage> message) {
    (void)browser;
    (void)source_process;
    (void)message;
    return false;
  }
};
