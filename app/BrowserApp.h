// The application object of the browser process and of every runtime sub-process other than
// the renderer. It gives the browser process its command-line switches; everything else is
// the runtime's default behaviour.
#pragma once

#include "runtime/cef_app.h"

class CBrowserApp : public CefApp, public CefBrowserProcessHandler {
 public:
  CBrowserApp() = default;

  // CefApp. Called during the runtime's start-up in each process; process_type is empty in
  // the browser process, the only one that gets the switches.
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }

  // CefBrowserProcessHandler: nothing to add to the runtime's defaults.
  void OnContextInitialized() override {}
  void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> /*command_line*/) override {}
  void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> /*extra_info*/) override {}
  CefRefPtr<CefPrintHandler> GetPrintHandler() override { return nullptr; }

 private:
  IMPLEMENT_REFCOUNTING(CBrowserApp);
};
