// The application object of renderer processes; it will carry the page script binding.
#pragma once

#include "runtime/cef_app.h"

class CRendererApp : public CefApp, public CefRenderProcessHandler {
 public:
  CRendererApp() = default;

  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

 private:
  IMPLEMENT_REFCOUNTING(CRendererApp);
};
