// The process role: every copy of the program starts here and only the browser process goes
// on past it.
#include "runtime/cef_app.h"

#include "RuntimeState.h"
#include "win32/kernel.h"

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* windows_sandbox_info) {
  (void)args;
  (void)windows_sandbox_info;

  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
  commandLine->InitFromString(CefString(GetCommandLineW()));
  const CefString type = commandLine->GetSwitchValue("type");
  if (type.empty()) return -1;  // the browser process: the caller goes on to CefInitialize

  if (application) application->OnBeforeCommandLineProcessing(type, commandLine);
  CRuntimeState::Get().SetGlobalCommandLine(*commandLine);

  if (type == CefString("renderer") && application) {
    // WebKit starts its own web processes, which render every page; a renderer started by
    // hand has no page to serve, so its handler is asked for and has nothing to run.
    CefRefPtr<CefRenderProcessHandler> handler = application->GetRenderProcessHandler();
    (void)handler;
  }
  // Every other role (GPU, plug-in, utility) is likewise carried by WebKit's own processes.
  return 0;
}
