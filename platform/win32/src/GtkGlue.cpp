#include "win32/GtkGlue.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "win32/EnvironmentSwitch.h"
#include "win32/Utf8.h"
#include "win32/kernel.h"

namespace {

// Windows groups a program's windows by its executable; desktops group them by the class
// part of WM_CLASS (a desktop entry's StartupWMClass), which GDK takes from the program name,
// by default the start's argv[0]. Named after the executable file instead, so that starting it
// through a launcher script or a link with another name gives its windows the same class.
void NameProgramAfterExecutable() {
  WCHAR szPath[MAX_PATH] = {};
  const DWORD nLength = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
  if (nLength == 0 || nLength >= MAX_PATH) return;
  const std::wstring path(szPath, nLength);
  const std::wstring name = path.substr(path.find_last_of(L'/') + 1);
  if (!name.empty()) g_set_prgname(Win32EncodeUtf8(name).c_str());
}

bool s_bGtkStarted = false;
bool s_bGtkGl = true;

bool InitialiseGtk() {
  // Window handles of this layer are X11 windows; a Wayland session must not be picked up.
  // This has to happen before GDK opens its first display.
  gdk_set_allowed_backends("x11");
  NameProgramAfterExecutable();
  s_bGtkStarted = true;
  // GDK takes its GL switch from the environment, and only while it starts; the switch is
  // taken away again so that no program started later inherits it. A GDK_GL of the user's
  // own stays as it is.
  CEnvironmentSwitch noGl("GDK_GL", "disable", !s_bGtkGl);
  const bool bStarted = gtk_init_check(nullptr, nullptr);
  noGl.Release();
  if (!bStarted) return false;
  // An X error that nobody traps ends the program, by GDK's rule. Windows of other programs go
  // away whenever they like (the tray host that embeds the notification icon, say), and a
  // request about one that has just gone fails with BadWindow through no fault of ours. A
  // trap under all others, never popped, takes what the others leave; the traps GDK, GTK and
  // this layer push on top of it still get their own errors first.
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  return true;
}

}  // namespace

bool Win32EnsureGtk() {
  static const bool s_bReady = InitialiseGtk();
  return s_bReady;
}

bool Win32SetGtkGl(bool bEnabled) {
  if (s_bGtkStarted) return false;
  s_bGtkGl = bEnabled;
  return true;
}
