// A top-level window while the window manager frames it. A reparenting window manager first
// takes the window into a frame of its own, made 1x1 at 0,0, and sizes that frame round the
// client a moment later; a busy one leaves the half-made frame in place for long enough that
// the window's own events see it. The test plays that window manager itself: the window goes
// into a 1x1 override-redirect window the test made (openbox leaves both alone), is shown
// there, and only after its first paint does the test finish the frame.
// gtest before Xlib, whose None macro would take gtest's type of that name.
#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>

#include "WindowTestSupport.h"
#include "win32/WindowGlue.h"

using namespace wintest;

namespace {

constexpr wchar_t kClass[] = L"ZQTest_Framing";
constexpr int kX = 100, kY = 100, kWidth = 300, kHeight = 200;
// Where the finished frame goes.
constexpr int kFrameX = 120, kFrameY = 90;

struct SCase {
  const char* pszName;
  DWORD dwStyle;
  RECT border;  // the finished frame's extents round the client
};

void PrintTo(const SCase& c, std::ostream* os) { *os << c.pszName; }

const SCase kCases[] = {
    {"popup", WS_POPUP, RECT{0, 0, 0, 0}},
    {"captioned", WS_POPUP | WS_CAPTION, RECT{4, 24, 4, 4}},
};

class WindowFraming : public testing::TestWithParam<SCase> {
 protected:
  void SetUp() override {
    Recorded().clear();
    Override() = nullptr;
    EnsureClass(kClass);
  }
  void TearDown() override {
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    if (m_frame != 0) {
      XDestroyWindow(m_pDisplay, m_frame);
      XSync(m_pDisplay, False);
    }
  }

  Display* m_pDisplay = nullptr;
  HWND m_hWnd = nullptr;
  Window m_frame = 0;
};

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

bool Holds(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

RECT ClientOnScreen(HWND hWnd) {
  RECT rc;
  GetClientRect(hWnd, &rc);
  POINT origin{0, 0};
  ClientToScreen(hWnd, &origin);
  return RECT{origin.x, origin.y, origin.x + rc.right, origin.y + rc.bottom};
}

TEST_P(WindowFraming, HalfMadeFrameLeavesTheSizeAloneAndTheFinishedOneCorrectsIt) {
  const SCase& c = GetParam();
  // The size asked for is the whole window's, frame included, as on Windows.
  m_hWnd = CreateWindowExW(0, kClass, L"framing", c.dwStyle, kX, kY, kWidth, kHeight, nullptr,
                           nullptr, nullptr, nullptr);
  ASSERT_NE(m_hWnd, nullptr);
  // GTK's own connection, so that the test's requests and GTK's reach the server in order.
  m_pDisplay = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  GtkWidget* pWindow = GTK_WIDGET(Win32WindowGtkWindow(m_hWnd));
  gtk_widget_realize(pWindow);
  const Window client = gdk_x11_window_get_xid(gtk_widget_get_window(pWindow));

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  m_frame = XCreateWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 0, 0, 1, 1, 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapWindow(m_pDisplay, m_frame);
  XReparentWindow(m_pDisplay, client, m_frame, 0, 0);
  XSync(m_pDisplay, False);

  ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(m_hWnd, WM_PAINT) > 0; })) << "no paint in the half-made frame";
  RECT rcClient, rcWindow;
  GetClientRect(m_hWnd, &rcClient);
  EXPECT_EQ(rcClient.right, kWidth);
  EXPECT_EQ(rcClient.bottom, kHeight);
  GetWindowRect(m_hWnd, &rcWindow);
  EXPECT_TRUE(Holds(rcWindow, ClientOnScreen(m_hWnd)))
      << "window " << rcWindow.left << "," << rcWindow.top << " " << Width(rcWindow) << "x" << Height(rcWindow);

  // The window manager finishes the frame and tells the client where it is now, as window
  // managers do with a synthetic configure event.
  const int frameWidth = kWidth + c.border.left + c.border.right;
  const int frameHeight = kHeight + c.border.top + c.border.bottom;
  XMoveResizeWindow(m_pDisplay, m_frame, kFrameX, kFrameY, static_cast<unsigned>(frameWidth),
                    static_cast<unsigned>(frameHeight));
  XMoveWindow(m_pDisplay, client, c.border.left, c.border.top);
  XEvent configure{};
  configure.xconfigure.type = ConfigureNotify;
  configure.xconfigure.display = m_pDisplay;
  configure.xconfigure.event = client;
  configure.xconfigure.window = client;
  configure.xconfigure.x = kFrameX + c.border.left;
  configure.xconfigure.y = kFrameY + c.border.top;
  configure.xconfigure.width = kWidth;
  configure.xconfigure.height = kHeight;
  XSendEvent(m_pDisplay, client, False, StructureNotifyMask, &configure);
  XSync(m_pDisplay, False);

  // Now the frame counts: the client shrinks by it, so that frame and client together have
  // the size asked for.
  const int wantedWidth = kWidth - c.border.left - c.border.right;
  const int wantedHeight = kHeight - c.border.top - c.border.bottom;
  const LPARAM framedOrigin = MAKELPARAM(kFrameX + c.border.left, kFrameY + c.border.top);
  PumpUntil([&] {
    const SRecorded* pMove = LastOf(m_hWnd, WM_MOVE);
    GetClientRect(m_hWnd, &rcClient);
    return pMove && pMove->lParam == framedOrigin && rcClient.right == wantedWidth &&
           rcClient.bottom == wantedHeight;
  });
  GetClientRect(m_hWnd, &rcClient);
  EXPECT_EQ(rcClient.right, wantedWidth);
  EXPECT_EQ(rcClient.bottom, wantedHeight);
  const SRecorded* pMove = LastOf(m_hWnd, WM_MOVE);
  ASSERT_NE(pMove, nullptr);
  EXPECT_EQ(pMove->lParam, framedOrigin);
  GetWindowRect(m_hWnd, &rcWindow);
  EXPECT_EQ(rcWindow.left, kFrameX);
  EXPECT_EQ(rcWindow.top, kFrameY);
}

INSTANTIATE_TEST_SUITE_P(Styles, WindowFraming, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SCase>& info) { return std::string(info.param.pszName); });

}  // namespace
