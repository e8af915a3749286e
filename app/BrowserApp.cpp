#include "app/BrowserApp.h"

void CBrowserApp::OnBeforeCommandLineProcessing(const CefString& process_type,
                                                CefRefPtr<CefCommandLine> command_line) {
  if (!process_type.empty() || !command_line) return;
  // Pages of the game's sites call each other across origins, and the client talks to them
  // directly rather than through a proxy.
  command_line->AppendSwitch("--disable-web-security");
  command_line->AppendSwitch("no-proxy-server");
  // The plug-in files are installed beside the program; the path is relative on purpose.
  command_line->AppendSwitchWithValue("--ppapi-flash-version", "99.0.0.999");
  command_line->AppendSwitchWithValue("--ppapi-flash-path", "PepperFlash/pepflashplayer.dll");
}
