// Translucent top-level windows: an RGBA visual only when a compositing manager runs, so that
// a skin drawn with per-pixel alpha shows the desktop through it, and an opaque window on a
// screen that cannot blend.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
// After gtest: Xlib defines None, a name gtest uses.
#include <X11/Xlib.h>

#include "WindowTestSupport.h"
#include "win32/WindowGlue.h"

using namespace wintest;

namespace {

constexpr wchar_t kClass[] = L"ZQTest_Translucent";

// Whether a compositing manager owns the screen's compositing selection.
bool CompositorRuns() {
  Display* pDisplay = XOpenDisplay(nullptr);
  if (!pDisplay) return false;
  Atom selection = XInternAtom(pDisplay, "_NET_WM_CM_S0", False);
  bool bOwned = XGetSelectionOwner(pDisplay, selection) != None;
  XCloseDisplay(pDisplay);
  return bOwned;
}

// The colour depth X reports for the window, read with xwininfo.
std::string DepthOf(const std::string& strXWindow) {
  std::string out = Output("xwininfo -id " + strXWindow);
  size_t nAt = out.find("Depth: ");
  if (nAt == std::string::npos) return "";
  size_t nEnd = out.find('\n', nAt);
  return out.substr(nAt + 7, nEnd - nAt - 7);
}

class Translucency : public testing::Test {
 protected:
  void SetUp() override { EnsureClass(kClass); }
  void TearDown() override {
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    if (m_compositor > 0) {
      kill(m_compositor, SIGTERM);
      waitpid(m_compositor, nullptr, 0);
      // The screen is opaque again once the manager's selection is gone.
      PumpFor(300);
    }
  }

  // A pop-up window with the given instance name, made translucent before it is shown.
  bool CreateTranslucent(LPCWSTR pszName) {
    m_hWnd = CreateWindowExW(0, kClass, pszName, WS_POPUP, 100, 100, 200, 120, nullptr, nullptr,
                             nullptr, nullptr);
    if (!m_hWnd) return false;
    bool bRgba = Win32WindowUseRgba(m_hWnd);
    ShowWindow(m_hWnd, SW_SHOW);
    return bRgba;
  }

  void StartCompositor() {
    m_compositor = fork();
    if (m_compositor == 0) {
      // Gone with this program even when it dies, so that CTest does not wait on its output.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      execlp("xcompmgr", "xcompmgr", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(m_compositor, 0);
    ASSERT_TRUE(PumpUntil(CompositorRuns));
    // GTK learns of the new manager from the selection's change notice.
    PumpFor(300);
  }

  HWND m_hWnd = nullptr;
  pid_t m_compositor = -1;
};

TEST_F(Translucency, WithoutACompositorTheWindowStaysOpaque) {
  EXPECT_FALSE(CreateTranslucent(L"ZQTest_Opaque"));
  std::string strXWindow = WaitForXWindow("ZQTest_Translucent");
  ASSERT_FALSE(strXWindow.empty());
  EXPECT_EQ(DepthOf(strXWindow), "24");
}

TEST_F(Translucency, WithACompositorTheWindowGetsAnAlphaChannel) {
  StartCompositor();
  EXPECT_TRUE(CreateTranslucent(L"ZQTest_Rgba"));
  std::string strXWindow = WaitForXWindow("ZQTest_Translucent");
  ASSERT_FALSE(strXWindow.empty());
  EXPECT_EQ(DepthOf(strXWindow), "32");
}

TEST_F(Translucency, AChildWindowIsNeverMadeTranslucent) {
  HWND hParent = CreateWindowExW(0, kClass, L"parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
  ASSERT_NE(hParent, nullptr);
  HWND hChild = CreateWindowExW(0, kClass, L"child", WS_CHILD, 0, 0, 50, 50, hParent, nullptr,
                                nullptr, nullptr);
  EXPECT_FALSE(Win32WindowUseRgba(hChild));
  DestroyWindow(hParent);
}

}  // namespace
