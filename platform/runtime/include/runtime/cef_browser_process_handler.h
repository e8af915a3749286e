// Callbacks of the browser process. Every operation has the runtime's default behaviour.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_command_line.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_values.h"

class CefPrintHandler : public virtual CefBase {};

class CefBrowserProcessHandler : public virtual CefBase {
 public:
  // Runtime UI thread, once the browser context exists (end of CefInitialize).
  virtual void OnContextInitialized() {}
  // Before a child process is started, with its command line.
  virtual void OnBeforeChildProcessLaunch(CefRefPtr<CefCommandLine> command_line) { (void)command_line; }
  // When a renderer's thread is created; extra_info reaches the renderer.
  virtual void OnRenderProcessThreadCreated(CefRefPtr<CefListValue> extra_info) { (void)extra_info; }
  virtual CefRefPtr<CefPrintHandler> GetPrintHandler() { return nullptr; }
};
