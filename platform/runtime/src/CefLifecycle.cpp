// Bringing the runtime up and down in the browser process.
#include <cstdlib>
#include <vector>

#include "PrewarmView.h"
#include "RuntimeReport.h"
#include "RuntimeState.h"
#include "UiThread.h"
#include "WebContextFactory.h"
#include "runtime/cef_app.h"
#include "runtime/cef_runtime_probe.h"
#include "win32/EnvironmentSwitch.h"
#include "win32/GtkGlue.h"
#include "win32/kernel.h"

namespace {

// The executable's path, however long.
CefString ModuleFileName() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD nSize = static_cast<DWORD>(buffer.size());
    const DWORD nLength = GetModuleFileNameW(nullptr, buffer.data(), nSize);
    if (nLength == 0) return CefString();
    if (nLength < nSize) return CefString(std::wstring(buffer.data(), nLength));
    if (buffer.size() > 1u << 16) return CefString();
    buffer.resize(buffer.size() * 2);
  }
}

CefRefPtr<CefCommandLine> BrowserCommandLine(const CefSettings& settings) {
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
  if (settings.command_line_args_disabled)
    commandLine->SetProgram(ModuleFileName());
  else
    commandLine->InitFromString(CefString(GetCommandLineW()));
  return commandLine;
}

}  // namespace

bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* windows_sandbox_info) {
  (void)args;
  (void)windows_sandbox_info;
  CRuntimeState& state = CRuntimeState::Get();
  if (!state.ClaimInitialize()) return false;

  CefRefPtr<CefCommandLine> commandLine = BrowserCommandLine(settings);
  if (application) application->OnBeforeCommandLineProcessing(CefString(), commandLine);
  state.SetGlobalCommandLine(*commandLine);

  // Without GL for the toolkit the engine's DMA-BUF renderer has nothing to carry either; left
  // on, the engine would still set up EGL in this process when the web context comes up (the
  // GL driver, 25-40 ms of every start before the first page can load). The engine takes the
  // switch from the environment once, by the time its first web process starts; it is set
  // here, before GTK starts its threads, and taken away once that process is under way.
  const bool bToolkitGl = settings.webkit_toolkit_gl == STATE_ENABLED;
  CEnvironmentSwitch noDmaBufRenderer("WEBKIT_DISABLE_DMABUF_RENDERER", "1", !bToolkitGl);

  // WebKit needs GTK, and GTK a display; without one the runtime stays down. (GTK may have
  // started already, for a window made before this call: then it keeps its GL.)
  Win32SetGtkGl(bToolkitGl);
  if (!Win32EnsureGtk()) return false;

  RuntimeSetup setup;
  if (!CreateWebContext(settings, *commandLine, setup)) return false;
  setup.app = application;
  setup.settings = settings;
  WebKitWebContext* pContext = setup.webContext.Get();
  state.Attach(std::move(setup));
  RuntimeClaimUiThread();
  // The engine starts its web process at a view's first load, which would otherwise wait
  // for everything the program does before its first browser; made here, the process comes
  // up meanwhile and the first browser takes it over.
  StartPrewarmView(pContext);
  noDmaBufRenderer.Release();

  if (application) {
    CefRefPtr<CefBrowserProcessHandler> handler = application->GetBrowserProcessHandler();
    if (handler) handler->OnContextInitialized();
  }
  return true;
}

void CefShutdown() {
  CRuntimeState& state = CRuntimeState::Get();
  state.CountShutdown();

  // Written while the context is still live, so the report shows what WebKit really used;
  // its counts already include this shutdown.
  if (const char* pszReport = std::getenv("ZQGAME_RUNTIME_REPORT"))
    WriteRuntimeReport(pszReport, state.Probe());

  DropPrewarmView();  // no browser took it
  RuntimeReleaseUiThread();
  RuntimeSetup setup = state.Detach();
  ReleaseWebContext(setup);
  setup.app = nullptr;  // the application's last reference may go here
}

CefRuntimeProbe CefGetRuntimeProbe() { return CRuntimeState::Get().Probe(); }
