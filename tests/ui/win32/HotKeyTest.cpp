// System-wide hot keys: pressed while another window has the focus, and refused when another
// X client holds the key already.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"

// Another X client, for the refusal: a connection of the test's own, separate from GDK's.
#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace wintest;

namespace {

class HotKey : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorded().clear();
    EnsureClass(L"ZQTest_HotKey");
    EnsureClass(L"ZQTest_HotKeyOther");
    m_hWnd = CreateWindowExW(0, L"ZQTest_HotKey", L"hot", WS_POPUP, 0, 0, 80, 80, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
  }
  void TearDown() override {
    if (IsWindow(m_hOther)) DestroyWindow(m_hOther);
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  }
  HWND m_hWnd = nullptr;
  HWND m_hOther = nullptr;
};

TEST_F(HotKey, AltQReachesTheRegisteringWindowWhileAnotherHasTheFocus) {
  ASSERT_TRUE(RegisterHotKey(m_hWnd, 17, MOD_ALT, 'Q'));
  m_hOther = CreateWindowExW(0, L"ZQTest_HotKeyOther", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             300, 300, 200, 100, nullptr, nullptr, nullptr, nullptr);
  std::string id = WaitForXWindow("ZQTest_HotKeyOther");
  Output("xdotool windowactivate --sync " + id);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == m_hOther; }));
  Output("xdotool key --clearmodifiers alt+q");
  ASSERT_TRUE(PumpUntil([&] { return LastOf(m_hWnd, WM_HOTKEY) != nullptr; }));
  const SRecorded* pHot = LastOf(m_hWnd, WM_HOTKEY);
  EXPECT_EQ(pHot->wParam, 17u);
  EXPECT_EQ(pHot->lParam, MAKELPARAM(MOD_ALT, 'Q'));
  // The key itself went to the hot key, not to the focus window (Alt alone still does).
  for (const SRecorded& r : Recorded())
    EXPECT_FALSE(r.hWnd == m_hOther && (r.uMsg == WM_SYSKEYDOWN || r.uMsg == WM_KEYDOWN) && r.wParam == 'Q');

  // Num Lock counts as a modifier in X, not on Windows.
  Recorded().clear();
  Output("xdotool key Num_Lock key --clearmodifiers alt+q key Num_Lock");
  EXPECT_TRUE(PumpUntil([&] { return LastOf(m_hWnd, WM_HOTKEY) != nullptr; }));

  Recorded().clear();
  EXPECT_TRUE(UnregisterHotKey(m_hWnd, 17));
  Output("xdotool key --clearmodifiers alt+q");
  PumpFor(200);
  EXPECT_EQ(LastOf(m_hWnd, WM_HOTKEY), nullptr);
  EXPECT_FALSE(UnregisterHotKey(m_hWnd, 17));
}

TEST_F(HotKey, KeyHeldByAnotherClientIsRefusedUntilItLetsGo) {
  Display* pOther = XOpenDisplay(nullptr);
  ASSERT_NE(pOther, nullptr);
  Window root = DefaultRootWindow(pOther);
  KeyCode code = XKeysymToKeycode(pOther, XK_F9);
  XGrabKey(pOther, code, ControlMask | ShiftMask, root, False, GrabModeAsync, GrabModeAsync);
  XSync(pOther, False);

  EXPECT_FALSE(RegisterHotKey(m_hWnd, 1, MOD_CONTROL | MOD_SHIFT, VK_F1 + 8));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
  // Another combination of the same key is free.
  EXPECT_TRUE(RegisterHotKey(m_hWnd, 2, MOD_CONTROL, VK_F1 + 8));

  XUngrabKey(pOther, code, ControlMask | ShiftMask, root);
  XSync(pOther, False);
  XCloseDisplay(pOther);
  EXPECT_TRUE(RegisterHotKey(m_hWnd, 1, MOD_CONTROL | MOD_SHIFT, VK_F1 + 8));
  UnregisterHotKey(m_hWnd, 1);
  UnregisterHotKey(m_hWnd, 2);
}

TEST_F(HotKey, SameKeyTwiceInTheProgramIsRefusedAndDestroyingTheWindowFreesIt) {
  ASSERT_TRUE(RegisterHotKey(m_hWnd, 3, MOD_ALT | MOD_SHIFT, '7'));
  EXPECT_FALSE(RegisterHotKey(m_hWnd, 4, MOD_ALT | MOD_SHIFT, '7'));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
  DestroyWindow(m_hWnd);
  HWND hAgain = CreateWindowExW(0, L"ZQTest_HotKey", L"again", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, nullptr, nullptr);
  EXPECT_TRUE(RegisterHotKey(hAgain, 3, MOD_ALT | MOD_SHIFT, '7'));
  DestroyWindow(hAgain);
}

}  // namespace
