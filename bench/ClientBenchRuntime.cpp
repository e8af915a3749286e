// bench_client --runtime-side URL [--acceleration runtime-default|never|always]: the client's
// browser through our runtime with no window of the system's, for the figures the program
// itself cannot give yet and for the engine settings the runtime's default should take. It
// starts as the program does (the runtime's settings of start-up, a cache folder in the
// temporary folder), shows a pop-up window of the login window's size, creates the browser in
// it with the settings the browser control passes (zero-filled, unless --acceleration says
// otherwise), answers the page's GetMac as the windows do and runs until it is killed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bridge/BridgeProtocol.h"
#include "runtime/cef_app.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_client.h"
#include "win32/kernel.h"
#include "win32/user.h"

int RunRuntimeSide(int argc, char** argv);

namespace {

class CSideClient : public CefClient {
 public:
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>, CefProcessId,
                                CefRefPtr<CefProcessMessage> message) override {
    if (IsBridgeMessage(message) && ParseBridgeCommand(message) == EBridgeCommand::GetMac)
      RunAnswerScript(browser, FormatReturnMac(L"GetMac", L"00-11-22-33-44-55"));
    return true;
  }

 private:
  IMPLEMENT_REFCOUNTING(CSideClient);
};

LRESULT PlainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace

int RunRuntimeSide(int argc, char** argv) {
  std::string strUrl;
  CefBrowserSettings browserSettings;
  bool bUsage = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--acceleration") == 0 && i + 1 < argc) {
      const std::string policy = argv[++i];
      if (policy == "never") browserSettings.webkit_hardware_acceleration = WEBKIT_ACCELERATION_NEVER;
      else if (policy == "always") browserSettings.webkit_hardware_acceleration = WEBKIT_ACCELERATION_ALWAYS;
      else bUsage = bUsage || policy != "runtime-default";
    } else {
      strUrl = argv[i];
    }
  }
  if (strUrl.empty() || bUsage) {
    std::fprintf(stderr, "usage: bench_client --runtime-side URL [--acceleration runtime-default|never|always]\n");
    return 2;
  }
  CefSettings settings;
  settings.no_sandbox = 1;
  settings.multi_threaded_message_loop = 1;
  settings.command_line_args_disabled = 1;
  const char* pszTmp = std::getenv("TMPDIR");
  settings.cache_path = std::string(pszTmp ? pszTmp : "/nonexistent/") + "ZQGame";
  settings.locale = "zh-CN";
  // Acceleration needs GTK's GL, which the program's settings leave off.
  if (browserSettings.webkit_hardware_acceleration == WEBKIT_ACCELERATION_ALWAYS)
    settings.webkit_toolkit_gl = STATE_ENABLED;
  if (!CefInitialize(CefMainArgs(), settings, nullptr, nullptr)) {
    std::fprintf(stderr, "bench_client --runtime-side: the runtime did not come up\n");
    return 1;
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = L"ZqClientBenchWnd";
  RegisterClassExW(&wc);
  HWND hWnd = CreateWindowExW(0, L"ZqClientBenchWnd", L"client bench", WS_POPUP, 0, 0, 1496, 775, nullptr, nullptr,
                              nullptr, nullptr);
  ShowWindow(hWnd, SW_SHOWNORMAL);
  CefWindowInfo info;
  info.SetAsChild(hWnd, RECT{0, 0, 1496, 775});
  if (!CefBrowserHost::CreateBrowser(info, new CSideClient(), strUrl, browserSettings, nullptr)) {
    std::fprintf(stderr, "bench_client --runtime-side: no browser\n");
    return 1;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  CefShutdown();
  return 0;
}
