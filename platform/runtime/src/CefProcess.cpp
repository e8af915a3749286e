// The process role: every copy of the program starts here and only the browser process goes
// on past it.
#include "runtime/cef_app.h"

#include "RuntimeState.h"
#include "ScriptContexts.h"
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
    // Inside a web process the renderer module runs the program's entry (see
    // renderer/RendererModule.cpp): the application stays with the module, which serves the
    // pages of this process with it after the entry has returned. A renderer started by hand
    // has no page to serve, so its handler is asked for and has nothing to run.
    if (RuntimeRendererAppSink sink = RuntimeGetRendererAppSink())
      sink(application);
    else
      (void)application->GetRenderProcessHandler();
  }
  // Every other role (GPU, plug-in, utility) is likewise carried by WebKit's own processes.
  return 0;
}
