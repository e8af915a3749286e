// X errors: one that nobody traps (a request about a window another program has just
// destroyed) must not end the program, and a trap still gets the errors of its own requests.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "win32/GtkGlue.h"

namespace {

// An id in the form of a window's that no client of the test server has made.
constexpr Window kNoSuchWindow = 0x1ffffff0;

TEST(XErrors, AnUntrappedBadWindowLeavesTheProgramRunningAndATrapStillSeesItsOwn) {
  ASSERT_TRUE(Win32EnsureGtk());
  GdkDisplay* pDisplay = gdk_display_get_default();
  Display* pXDisplay = GDK_DISPLAY_XDISPLAY(pDisplay);

  // GDK's rule would end the process right here, in XSync.
  XMapWindow(pXDisplay, kNoSuchWindow);
  XSync(pXDisplay, False);

  gdk_x11_display_error_trap_push(pDisplay);
  XUnmapWindow(pXDisplay, kNoSuchWindow);
  EXPECT_EQ(gdk_x11_display_error_trap_pop(pDisplay), BadWindow);
  gdk_x11_display_error_trap_push(pDisplay);
  XSync(pXDisplay, False);
  EXPECT_EQ(gdk_x11_display_error_trap_pop(pDisplay), Success) << "an older error reached a newer trap";
}

}  // namespace
