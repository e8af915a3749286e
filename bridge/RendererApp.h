// The application object of renderer processes: it puts the page-facing function on the
// window object of every frame's script context.
#pragma once

#include "bridge/BrowserV8Handler.h"
#include "runtime/cef_app.h"

class CRendererApp : public CefApp, public CefRenderProcessHandler {
 public:
  CRendererApp();

  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  void OnWebKitInitialized() override {}
  // Every new window object (each frame, again after each navigation) gets the function.
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;

 private:
  CefRefPtr<CBrowserV8Handler> m_V8Handler;

  IMPLEMENT_REFCOUNTING(CRendererApp);
};
