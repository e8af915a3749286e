// Window state the program sets and reads back: child geometry, visibility through ancestors,
// focus pairs, enabling, painting and the screen's metrics.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"

using namespace wintest;

namespace {

// Each test gets a hidden 400x300 pop-up at (100, 100) and, inside it, a 100x50 child at (10, 20)
// that carries WS_VISIBLE itself. Both are of a class whose procedure records each message and
// then lets Override() answer in place of DefWindowProcW.
class WindowState : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record and the override are statics shared by the whole program, so both are reset
    // before the windows exist. What creation sends is therefore already in the record when a test
    // starts.
    Recorded().clear();
    Override() = nullptr;
    EnsureClass(L"ZQTest_State");
    m_hTop = CreateWindowExW(0, L"ZQTest_State", L"state", WS_POPUP, 100, 100, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
    m_hChild = CreateWindowExW(0, L"ZQTest_State", L"child", WS_CHILD | WS_VISIBLE, 10, 20, 100,
                               50, m_hTop, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hChild, nullptr);
  }
  void TearDown() override {
    // Goes first: a test's override captures its locals by reference, and those are gone by now,
    // while DestroyWindow still sends messages through the procedure.
    Override() = nullptr;
    if (IsWindow(m_hTop)) DestroyWindow(m_hTop);
  }
  HWND m_hTop = nullptr;
  HWND m_hChild = nullptr;
};

TEST_F(WindowState, ChildGeometryIsReportedAtOnceInParentCoordinates) {
  Recorded().clear();
  ASSERT_TRUE(SetWindowPos(m_hChild, nullptr, 30, 40, 120, 60, SWP_NOZORDER));
  // No message loop runs before these look-ups, so both messages must come from within
  // SetWindowPos. The pointers lead into the recording vector and are read before the next call,
  // whose messages could make it reallocate.
  const SRecorded* pMove = LastOf(m_hChild, WM_MOVE);
  const SRecorded* pSize = LastOf(m_hChild, WM_SIZE);
  ASSERT_NE(pMove, nullptr);
  ASSERT_NE(pSize, nullptr);
  EXPECT_EQ(pMove->lParam, MAKELPARAM(30, 40));
  EXPECT_EQ(pSize->lParam, MAKELPARAM(120, 60));
  // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE.
  SetWindowPos(m_hChild, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(CountOf(m_hChild, WM_SIZE), 1u);  // nothing changed, nothing reported
  RECT rcClient;
  GetClientRect(m_hChild, &rcClient);
  EXPECT_EQ(rcClient.right, 120);
  EXPECT_EQ(rcClient.bottom, 60);
  // The difference between the two client origins does not depend on where the top window lies on
  // the screen.
  POINT pt{0, 0};
  ClientToScreen(m_hChild, &pt);
  POINT parent{0, 0};
  ClientToScreen(m_hTop, &parent);
  EXPECT_EQ(pt.x - parent.x, 30);
  EXPECT_EQ(pt.y - parent.y, 40);
  // pt still holds the child's origin in screen coordinates, so converting it back must give 0.
  ScreenToClient(m_hChild, &pt);
  EXPECT_EQ(pt.x, 0);
}

TEST_F(WindowState, VisibilityCountsTheAncestorsAndShowWindowTellsThePreviousState) {
  EXPECT_FALSE(IsWindowVisible(m_hChild));  // its parent is hidden
  // ShowWindow returns whether the window was visible before, not whether it succeeded: the top
  // window was created without WS_VISIBLE, hence FALSE.
  EXPECT_FALSE(ShowWindow(m_hTop, SW_SHOWNOACTIVATE));
  EXPECT_TRUE(IsWindowVisible(m_hChild));
  EXPECT_TRUE(ShowWindow(m_hChild, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(m_hChild));
  EXPECT_FALSE(ShowWindow(m_hChild, SW_HIDE));
  const SRecorded* pShow = LastOf(m_hChild, WM_SHOWWINDOW);
  ASSERT_NE(pShow, nullptr);
  EXPECT_EQ(pShow->wParam, static_cast<WPARAM>(FALSE));
  // The window was created with WS_POPUP alone, so ShowWindow must have put this style bit in.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(m_hTop, GWL_STYLE)) & WS_VISIBLE, static_cast<DWORD>(WS_VISIBLE));
}

TEST_F(WindowState, FocusMovesInKillThenSetPairsAndDisabledWindowsRefuseIt) {
  HWND hOther = CreateWindowExW(0, L"ZQTest_State", L"other", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                m_hTop, nullptr, nullptr, nullptr);
  // The child needs the focus first, or there would be nobody to send WM_KILLFOCUS to. Clearing
  // the record afterwards leaves just the pair from the next call.
  SetFocus(m_hChild);
  Recorded().clear();
  EXPECT_EQ(SetFocus(hOther), m_hChild);
  ASSERT_EQ(Recorded().size(), 2u);
  EXPECT_EQ(Recorded()[0].hWnd, m_hChild);
  EXPECT_EQ(Recorded()[0].uMsg, static_cast<UINT>(WM_KILLFOCUS));
  // WM_KILLFOCUS names the window that gains the focus.
  EXPECT_EQ(Recorded()[0].wParam, reinterpret_cast<WPARAM>(hOther));
  EXPECT_EQ(Recorded()[1].hWnd, hOther);
  EXPECT_EQ(Recorded()[1].uMsg, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(GetFocus(), hOther);

  EXPECT_FALSE(EnableWindow(m_hChild, FALSE));  // it was enabled
  EXPECT_FALSE(IsWindowEnabled(m_hChild));
  // A refused SetFocus returns null and leaves the focus where it was.
  EXPECT_EQ(SetFocus(m_hChild), nullptr);
  EXPECT_EQ(GetFocus(), hOther);
  EXPECT_TRUE(EnableWindow(m_hChild, TRUE));  // it was disabled
  // Destroying the focus window leaves no focus at all; it does not pass to the parent or the
  // sibling.
  DestroyWindow(hOther);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowState, ShownWindowIsPaintedThroughBeginPaintWithOneErase) {
  RECT painted{};
  BOOL erase = FALSE;
  bool bHadDc = false;
  // Only WM_PAINT of the top window is answered here. WM_ERASEBKGND still reaches DefWindowProcW,
  // which has no brush to erase with as the class sets none, and so fErase stays TRUE.
  Override() = [&](HWND h, UINT uMsg, WPARAM, LPARAM, LRESULT* pResult) {
    if (h != m_hTop || uMsg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    bHadDc = BeginPaint(h, &ps) != nullptr;
    painted = ps.rcPaint;
    erase = ps.fErase;
    EndPaint(h, &ps);
    *pResult = 0;
    return true;
  };
  ShowWindow(m_hTop, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(PumpUntil([&] { return painted.right > 0; }));
  EXPECT_TRUE(bHadDc);
  EXPECT_EQ(painted.right - painted.left, 400);
  EXPECT_EQ(painted.bottom - painted.top, 300);
  EXPECT_TRUE(erase);  // the default procedure left the background to BeginPaint's caller
  EXPECT_GE(CountOf(m_hTop, WM_ERASEBKGND), 1u);

  // Emptied again, since the wait below takes a non-zero right edge as the sign of a new paint and
  // would otherwise end at once.
  painted = RECT{};
  // These are edges, so the part is 40x20. The checks leave room for a somewhat larger area but
  // not for the full width of 400.
  RECT part{10, 10, 50, 30};
  InvalidateRect(m_hTop, &part, FALSE);
  ASSERT_TRUE(PumpUntil([&] { return painted.right > 0; }));
  EXPECT_LE(painted.left, 10);
  EXPECT_LE(painted.right - painted.left, 100);  // only about the part asked for
}

// lParam carries the address of the vector to fill; returning TRUE keeps the enumeration going.
BOOL CollectChild(HWND hWnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
  return TRUE;
}

TEST_F(WindowState, ChildrenMoveBetweenParentsAndAreEnumeratedDepthFirst) {
  HWND hOther = CreateWindowExW(0, L"ZQTest_State", L"other", WS_CHILD, 0, 0, 10, 10, m_hTop,
                                nullptr, nullptr, nullptr);
  // SetParent returns the previous parent. The tree is now top, child, other, each inside the one
  // before.
  EXPECT_EQ(SetParent(hOther, m_hChild), m_hTop);
  EXPECT_EQ(GetParent(hOther), m_hChild);
  EXPECT_TRUE(IsChild(m_hTop, hOther));
  EXPECT_EQ(GetAncestor(hOther, GA_ROOT), m_hTop);
  EXPECT_EQ(SetParent(m_hChild, hOther), nullptr);  // a window cannot go inside its own child
  std::vector<HWND> all;
  EXPECT_TRUE(EnumChildWindows(m_hTop, CollectChild, reinterpret_cast<LPARAM>(&all)));
  EXPECT_EQ(all, (std::vector<HWND>{m_hChild, hOther}));
  // hOther was created under the top window but now belongs to the child, so it has to end with
  // it.
  DestroyWindow(m_hChild);
  EXPECT_FALSE(IsWindow(hOther));
}

TEST_F(WindowState, PlacementOfAHiddenWindowIsWhatWasAskedFor) {
  // The rectangle holds edges: 50 to 350 and 60 to 260 make a 300x200 window.
  WINDOWPLACEMENT placement{sizeof placement, 0, SW_HIDE, {}, {}, RECT{50, 60, 350, 260}};
  ASSERT_TRUE(SetWindowPlacement(m_hTop, &placement));
  WINDOWPLACEMENT back{sizeof back, 0, 0, {}, {}, {}};
  ASSERT_TRUE(GetWindowPlacement(m_hTop, &back));
  EXPECT_EQ(back.showCmd, static_cast<UINT>(SW_HIDE));
  EXPECT_EQ(back.rcNormalPosition.left, 50);
  EXPECT_EQ(back.rcNormalPosition.bottom, 260);
  RECT rc;
  GetWindowRect(m_hTop, &rc);
  EXPECT_EQ(rc.right, 350);
}

TEST_F(WindowState, TopmostWindowAsksTheWindowManagerToKeepItAbove) {
  ShowWindow(m_hTop, SW_SHOWNOACTIVATE);
  std::string id = WaitForXWindow("ZQTest_State");
  SetWindowPos(m_hTop, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The style bit is there at once, while the X property is awaited because another process, the
  // window manager, sets it.
  EXPECT_TRUE(GetWindowLongW(m_hTop, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(PumpUntil([&] {
    return Output("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_ABOVE") != std::string::npos;
  }));
}

// Windows brings a window forward with SetForegroundWindow but never shows a hidden one.
TEST_F(WindowState, ForegroundLeavesAHiddenWindowHiddenAndActivatesAShownOne) {
  // A class of its own, because the X search goes by class name and must tell the marker from the
  // window under test.
  EnsureClass(L"ZQTest_Marker");
  EXPECT_TRUE(SetForegroundWindow(m_hTop));
  // A window shown after the call is on screen only after anything the call asked for: once
  // the marker is there, a hidden window mapped by the call would be there too.
  HWND hMarker = CreateWindowExW(0, L"ZQTest_Marker", L"marker", WS_POPUP, 600, 100, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
  ShowWindow(hMarker, SW_SHOW);
  ASSERT_FALSE(WaitForXWindow("ZQTest_Marker").empty());
  EXPECT_EQ(XWindowOfClass("ZQTest_State"), "");
  EXPECT_FALSE(IsWindowVisible(m_hTop));
  EXPECT_EQ(CountOf(m_hTop, WM_SHOWWINDOW), 0u);

  // A shown window still comes forward and becomes the active one.
  ShowWindow(m_hTop, SW_SHOWNOACTIVATE);
  ASSERT_FALSE(WaitForXWindow("ZQTest_State").empty());
  // The marker has to be in front first, or the switch to the top window would prove nothing.
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == hMarker; }));
  EXPECT_TRUE(SetForegroundWindow(m_hTop));
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == m_hTop; }));
  DestroyWindow(hMarker);
}

TEST_F(WindowState, MetricsDescribeTheScreen) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);  // the test display's size
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_LE(work.right - work.left, 1920);
  EXPECT_GT(work.bottom - work.top, 0);
  MONITORINFO info{sizeof info, {}, {}, 0};
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(m_hTop, MONITOR_DEFAULTTONEAREST), &info));
  EXPECT_EQ(info.rcMonitor.right, 1920);
  EXPECT_EQ(info.rcWork.bottom, work.bottom);
  POINT pt;
  // Output returns only after the tool has ended, so the pointer has already been moved.
  Output("xdotool mousemove 321 123");
  EXPECT_TRUE(GetCursorPos(&pt));
  EXPECT_EQ(pt.x, 321);
  EXPECT_EQ(pt.y, 123);
}

TEST_F(WindowState, MouseLeaveArrivesOnceAfterTracking) {
  ShowWindow(m_hTop, SW_SHOWNOACTIVATE);
  PumpFor(300);
  Output(MoveTo(ScreenPointOf(m_hTop, 200, 150)));
  ASSERT_TRUE(PumpUntil([&] { return LastOf(m_hTop, WM_MOUSEMOVE) != nullptr; }));
  // Asked for while the pointer is inside the window, so that the leave comes from the move below.
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hTop, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  Output("xdotool mousemove 1500 900");
  ASSERT_TRUE(PumpUntil([&] { return LastOf(m_hTop, WM_MOUSELEAVE) != nullptr; }));
  // One command enters and leaves again. TME_LEAVE is used up by the first leave, so the count
  // must stay at 1.
  Output(MoveTo(ScreenPointOf(m_hTop, 200, 150)) + " mousemove 1500 900");
  // A message that must not come cannot be waited for, so the loop runs for a fixed time.
  PumpFor(200);
  EXPECT_EQ(CountOf(m_hTop, WM_MOUSELEAVE), 1u);  // not tracked again
}

}  // namespace
