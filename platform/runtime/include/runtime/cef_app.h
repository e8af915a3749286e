// The application object handed to the runtime, and the process-level calls: execute-process,
// initialise and shut down.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_browser_process_handler.h"
#include "runtime/cef_command_line.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_render_process_handler.h"
#include "runtime/cef_string.h"
#include "runtime/cef_types.h"

#include "win32/types.h"

class CefSchemeRegistrar : public virtual CefBase {};
class CefResourceBundleHandler : public virtual CefBase {};

class CefApp : public virtual CefBase {
 public:
  // Called in every process before the runtime reads its command line; process_type is the
  // value of the "type" switch, empty in the browser process.
  virtual void OnBeforeCommandLineProcessing(const CefString& process_type,
                                             CefRefPtr<CefCommandLine> command_line) {
    (void)process_type;
    (void)command_line;
  }
  virtual void OnRegisterCustomSchemes(CefRefPtr<CefSchemeRegistrar> registrar) { (void)registrar; }
  virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() { return nullptr; }
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() { return nullptr; }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() { return nullptr; }
};

struct CefMainArgs {
  CefMainArgs() = default;
  explicit CefMainArgs(HINSTANCE hInstance) : instance(hInstance) {}
  HINSTANCE instance = nullptr;
};

// The settings record: zero-filled on construction; fields not named here do not exist in
// this runtime.
struct CefSettings {
  size_t size = sizeof(CefSettings);
  int no_sandbox = 0;
  int multi_threaded_message_loop = 0;
  int command_line_args_disabled = 0;
  int single_process = 0;
  int ignore_certificate_errors = 0;
  CefString cache_path;
  CefString locale;

  // Not a field of the runtime: whether GTK starts with its own GL. The windows draw with
  // cairo and the pages without hardware acceleration unless a browser's record asks for it
  // (cef_webkit_acceleration_t), so by default GTK starts without GL and the engine without
  // its DMA-BUF renderer, which spares the start the GL driver's loading for GDK and for the
  // engine's EGL; the engine then draws every page without hardware acceleration, whatever a
  // record asks, and says so once on the standard error. STATE_ENABLED keeps both, for a
  // process whose browsers ask for acceleration.
  cef_state_t webkit_toolkit_gl = STATE_DEFAULT;
};

// -1 in the browser process (no "type" switch on the process's command line). In a
// sub-process: gives the application its command line, runs that role and returns its exit
// code (0). WebKit's own web process is this runtime's renderer, so a sub-process started by
// hand has nothing left to run.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* windows_sandbox_info);
// Main thread, once. Builds the browser command line (the process's own one unless
// command_line_args_disabled, then only the program), lets the application add to it, makes
// it the global command line, brings GTK up, creates the web context from the settings and
// the switches, then calls OnContextInitialized on this thread before returning. False when
// the display or the web context cannot be had (only the command line is kept then), or on
// any call after the first, whatever the first one returned.
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* windows_sandbox_info);
// Main thread, after the message loop. Writes the report (see cef_runtime_probe.h) when
// asked, then releases the web context and the application. Safe without a successful
// CefInitialize: it then only counts the call and writes the report.
void CefShutdown();
