#include "win32/GtkGlue.h"

#include <gtk/gtk.h>

namespace {

bool InitialiseGtk() {
  // Window handles of this layer are X11 windows; a Wayland session must not be picked up.
  // This has to happen before GDK opens its first display.
  gdk_set_allowed_backends("x11");
  return gtk_init_check(nullptr, nullptr) != FALSE;
}

}  // namespace

bool Win32EnsureGtk() {
  static const bool s_bReady = InitialiseGtk();
  return s_bReady;
}
