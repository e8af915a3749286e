// What the user does to windows through the X server and the window manager, played with
// xdotool: closing, maximising, dragging by a caption the program defines, clicks and keys.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"

using namespace wintest;

namespace {

// Plays user input with xdotool against a real X window and checks the messages its procedure
// recorded. Each test calls Open, which creates the window and pumps until the X server and the
// window agree on its size, then sends input and pumps again until the awaited message or state
// appears, because effects come back through the event loop. Messages gather in the shared
// Recorded() list and the shared Override() hook can answer them first, so SetUp resets both.
// Tests that install a hook do so before Open, which lets it see creation as well.
class WindowInput : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorded().clear();
    Override() = nullptr;
    // CS_DBLCLKS is what makes a second quick click arrive as WM_LBUTTONDBLCLK; the click test
    // depends on it.
    EnsureClass(L"ZQTest_Input", CS_DBLCLKS);
  }
  void TearDown() override {
    // Dropped before the window is destroyed: some hooks capture this, and none should answer the
    // messages of destruction.
    Override() = nullptr;
    // The window may be gone already, as after Alt+F4, or may never have been made, when m_hWnd is
    // still null.
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    PumpFor(50);
  }
  // A shown window the window manager has mapped, with its X id.
  void Open(DWORD dwStyle, int x = 200, int y = 150, int cx = 400, int cy = 300) {
    m_hWnd = CreateWindowExW(0, L"ZQTest_Input", L"input", dwStyle | WS_VISIBLE, x, y, cx, cy,
                             nullptr, nullptr, nullptr, nullptr);
    // ASSERT_ macros need a function returning void, so Open hands its results over in m_hWnd and
    // m_id.
    ASSERT_NE(m_hWnd, nullptr);
    m_id = WaitForXWindow("ZQTest_Input");
    ASSERT_FALSE(m_id.empty());
    // Sizes include the frame, which the window learns from the window manager and then
    // corrects its client size for: ready once it has the size asked for and the X server
    // agrees with it.
    ASSERT_TRUE(PumpUntil([&] {
      RECT rc{};
      GetWindowRect(m_hWnd, &rc);
      return rc.right - rc.left == cx && rc.bottom - rc.top == cy &&
             XGeometry(m_id) == ClientGeometry(m_hWnd);
    })) << "on screen "
        << XGeometry(m_id) << ", the window says " << ClientGeometry(m_hWnd);
  }
  HWND m_hWnd = nullptr;
  // Kept as text because it is pasted straight into the xdotool command lines.
  std::string m_id;
};

TEST_F(WindowInput, AltF4FromTheWindowManagerRaisesCloseAndTheDefaultDestroys) {
  Open(WS_OVERLAPPEDWINDOW);
  // The window manager sends Alt+F4 to the active window, so the key must wait until activation is
  // complete, which --sync does.
  Output("xdotool windowactivate --sync " + m_id);
  Output("xdotool key --clearmodifiers alt+F4");
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(m_hWnd); }));
  std::vector<UINT> order;
  // Creation, paint and focus messages are recorded too. Keeping just these three lets the
  // comparison check their order and also that none comes twice.
  for (const SRecorded& r : Recorded())
    if (r.uMsg == WM_SYSCOMMAND || r.uMsg == WM_CLOSE || r.uMsg == WM_DESTROY) order.push_back(r.uMsg);
  EXPECT_EQ(order, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
}

TEST_F(WindowInput, ProgramThatKeepsItsWindowOnCloseKeepsIt) {
  // The hook claims WM_CLOSE alone by returning true for it, so the default handling, which would
  // destroy the window, does not run.
  Override() = [](HWND, UINT uMsg, WPARAM, LPARAM, LRESULT* pResult) {
    *pResult = 0;
    return uMsg == WM_CLOSE;
  };
  Open(WS_OVERLAPPEDWINDOW);
  Output("xdotool windowactivate --sync " + m_id);
  Output("xdotool key --clearmodifiers alt+F4");
  ASSERT_TRUE(PumpUntil([&] { return CountOf(m_hWnd, WM_CLOSE) > 0; }));
  // A destruction set off by the close could come a little later; checking at once would miss it.
  PumpFor(100);
  EXPECT_TRUE(IsWindow(m_hWnd));
  EXPECT_TRUE(IsWindowVisible(m_hWnd));
}

TEST_F(WindowInput, ShowMaximizedReportsSizeMaximizedAndRestoreReportsRestored) {
  Open(WS_OVERLAPPEDWINDOW);
  ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(m_hWnd) != FALSE; }));
  // The zoomed state and the WM_SIZE that reports it need not come together, so each has its own
  // wait. LastOf gives null until a first WM_SIZE is recorded.
  ASSERT_TRUE(PumpUntil([&] {
    const SRecorded* p = LastOf(m_hWnd, WM_SIZE);
    return p && p->wParam == SIZE_MAXIMIZED;
  }));
  RECT rcClient;
  GetClientRect(m_hWnd, &rcClient);
  const SRecorded* pSize = LastOf(m_hWnd, WM_SIZE);
  EXPECT_EQ(LOWORD(pSize->lParam), rcClient.right);
  // The window was opened 400 wide with its frame included, so a client wider than 400 can only
  // come from maximising.
  EXPECT_GT(rcClient.right, 400);
  WINDOWPLACEMENT placement{sizeof placement, 0, 0, {}, {}, {}};
  GetWindowPlacement(m_hWnd, &placement);
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  // The normal position keeps the size to restore to, still 400 wide while the window itself fills
  // the screen.
  EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, 400);

  ShowWindow(m_hWnd, SW_RESTORE);
  ASSERT_TRUE(PumpUntil([&] {
    const SRecorded* p = LastOf(m_hWnd, WM_SIZE);
    return !IsZoomed(m_hWnd) && p && p->wParam == SIZE_RESTORED;
  }));
}

TEST_F(WindowInput, MinimizeAndRestoreThroughSysCommand) {
  Open(WS_OVERLAPPEDWINDOW);
  // The default procedure acts on SC_MINIMIZE, so this takes the route of a system menu command
  // rather than that of ShowWindow.
  SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(m_hWnd) != FALSE; }));
  // EXPECT rather than ASSERT, so that the restore half still runs when this message is missing.
  EXPECT_TRUE(PumpUntil([&] {
    const SRecorded* p = LastOf(m_hWnd, WM_SIZE);
    return p && p->wParam == SIZE_MINIMIZED;
  }));
  SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(m_hWnd); }));
}

TEST_F(WindowInput, DraggingWhereTheProgramAnswersCaptionMovesTheWindow) {
  // The top 30 pixels of the client area act as a caption, as a skinned window's do.
  Override() = [this](HWND h, UINT uMsg, WPARAM, LPARAM lParam, LRESULT* pResult) {
    // m_hWnd is still null while CreateWindowExW runs, so hit tests during creation go to the
    // default handling.
    if (h != m_hWnd || uMsg != WM_NCHITTEST) return false;
    // WM_NCHITTEST carries screen coordinates. The GET_ macros keep the sign, which a window
    // partly left of or above the screen needs.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(h, &pt);
    *pResult = pt.y < 30 ? HTCAPTION : HTCLIENT;
    return true;
  };
  Open(WS_POPUP, 200, 150);
  RECT before;
  GetWindowRect(m_hWnd, &before);
  // Client y 10 lies within the 30 caption pixels, so the press is answered with HTCAPTION.
  POINT grab = ScreenPointOf(m_hWnd, 100, 10);
  Output(MoveTo(grab) + " mousedown 1");
  // The button stays down while the window answers the hit test and the drag starts; moving the
  // pointer sooner could outrun it.
  PumpFor(200);
  // Two steps with a pause, first by 60,40 and then by 120,80, give the drag a movement to follow
  // before the final position.
  Output("xdotool mousemove " + std::to_string(grab.x + 60) + " " + std::to_string(grab.y + 40) +
         " sleep 0.1 mousemove " + std::to_string(grab.x + 120) + " " + std::to_string(grab.y + 80));
  PumpFor(200);
  Output("xdotool mouseup 1");
  RECT after{};
  // The result is ignored because the comparisons below report a window that did not move, and by
  // how much.
  PumpUntil([&] {
    GetWindowRect(m_hWnd, &after);
    return after.left != before.left;
  });
  EXPECT_EQ(after.left - before.left, 120);
  EXPECT_EQ(after.top - before.top, 80);
  // A press on a caption belongs to the non-client area and must not reach the program as a client
  // click.
  EXPECT_EQ(CountOf(m_hWnd, WM_LBUTTONDOWN), 0u);
  // WM_MOVE gives the client's origin. This popup has no frame, so that equals the window's left
  // edge.
  EXPECT_TRUE(PumpUntil([&] {
    const SRecorded* p = LastOf(m_hWnd, WM_MOVE);
    return p && GET_X_LPARAM(p->lParam) == after.left;
  }));
}

TEST_F(WindowInput, DraggingWhereTheProgramAnswersRightBorderResizesTheWindow) {
  Override() = [this](HWND h, UINT uMsg, WPARAM, LPARAM lParam, LRESULT* pResult) {
    if (h != m_hWnd || uMsg != WM_NCHITTEST) return false;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(h, &pt);
    *pResult = pt.x >= 390 ? HTRIGHT : HTCLIENT;
    return true;
  };
  Open(WS_POPUP | WS_THICKFRAME, 200, 150, 400, 300);
  // The client is 400 wide and x from 390 on answers HTRIGHT, so 395 takes hold of the right
  // border.
  POINT grab = ScreenPointOf(m_hWnd, 395, 150);
  Output(MoveTo(grab) + " mousedown 1");
  PumpFor(200);
  // The pointer goes right by 50, then by 100 in all, at the same height: the width must end at
  // 400 + 100 = 500.
  Output("xdotool mousemove " + std::to_string(grab.x + 50) + " " + std::to_string(grab.y) +
         " sleep 0.1 mousemove " + std::to_string(grab.x + 100) + " " + std::to_string(grab.y));
  PumpFor(200);
  Output("xdotool mouseup 1");
  const SRecorded* pSize = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (pSize = LastOf(m_hWnd, WM_SIZE)) && LOWORD(pSize->lParam) == 500; }));
  RECT rc;
  GetWindowRect(m_hWnd, &rc);
  EXPECT_EQ(rc.left, 200);  // the left edge stays
}

TEST_F(WindowInput, CapturedWindowGetsTheMouseOverOthersAndTheWheelArrives) {
  Open(WS_POPUP);
  HWND hChild = CreateWindowExW(0, L"ZQTest_Input", L"child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                m_hWnd, nullptr, nullptr, nullptr);
  PumpFor(100);
  // SetCapture returns the window that had the capture before, here none.
  EXPECT_EQ(SetCapture(hChild), nullptr);
  // The point 200,120 is far outside the 50x50 child, so without the capture the click would be
  // the parent's.
  Output(MoveTo(ScreenPointOf(m_hWnd, 200, 120)) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return LastOf(hChild, WM_LBUTTONUP) != nullptr; }));
  // The child sits at 0,0 of its parent, so its own coordinates for the point are the same
  // 200,120, beyond its edges.
  EXPECT_EQ(LastOf(hChild, WM_LBUTTONDOWN)->lParam, MAKELPARAM(200, 120));  // in its own coordinates
  EXPECT_EQ(LastOf(m_hWnd, WM_LBUTTONDOWN), nullptr);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_NE(LastOf(hChild, WM_CAPTURECHANGED), nullptr);
  // X reports one wheel notch up as a click of button 4. The capture is released and the pointer
  // still rests over the parent, so the parent gets it.
  Output("xdotool click 4");
  ASSERT_TRUE(PumpUntil([&] { return LastOf(m_hWnd, WM_MOUSEWHEEL) != nullptr; }));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(LastOf(m_hWnd, WM_MOUSEWHEEL)->wParam), WHEEL_DELTA);
}

TEST_F(WindowInput, ClickInTheClientAreaGivesButtonMessagesInClientCoordinates) {
  Open(WS_POPUP);
  Output(MoveTo(ScreenPointOf(m_hWnd, 37, 55)) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return LastOf(m_hWnd, WM_LBUTTONUP) != nullptr; }));
  const SRecorded* pDown = LastOf(m_hWnd, WM_LBUTTONDOWN);
  ASSERT_NE(pDown, nullptr);
  EXPECT_EQ(GET_X_LPARAM(pDown->lParam), 37);
  EXPECT_EQ(GET_Y_LPARAM(pDown->lParam), 55);
  // wParam tells the buttons held after the event: the left one is in it on the press and no
  // longer on the release.
  EXPECT_TRUE(pDown->wParam & MK_LBUTTON);
  EXPECT_FALSE(LastOf(m_hWnd, WM_LBUTTONUP)->wParam & MK_LBUTTON);
  EXPECT_GE(CountOf(m_hWnd, WM_NCHITTEST), 1u);

  Output("xdotool click 3");
  ASSERT_TRUE(PumpUntil([&] { return LastOf(m_hWnd, WM_RBUTTONUP) != nullptr; }));
  EXPECT_NE(LastOf(m_hWnd, WM_RBUTTONDOWN), nullptr);
  // Two presses 50 ms apart, at the spot where the pointer already is, count as one double click.
  Output("xdotool click --repeat 2 --delay 50 1");
  EXPECT_TRUE(PumpUntil([&] { return LastOf(m_hWnd, WM_LBUTTONDBLCLK) != nullptr; }));
}

TEST_F(WindowInput, ChildWindowGetsTheClicksOnItsOwnArea) {
  Open(WS_POPUP);
  HWND hChild = CreateWindowExW(0, L"ZQTest_Input", L"child", WS_CHILD | WS_VISIBLE, 50, 60, 100,
                                80, m_hWnd, nullptr, nullptr, nullptr);
  PumpFor(100);
  RECT rc;
  GetWindowRect(hChild, &rc);
  // Measured from the parent's client origin, since that is what a child's position is relative
  // to.
  POINT parentOrigin = ScreenPointOf(m_hWnd, 0, 0);
  EXPECT_EQ(rc.left - parentOrigin.x, 50);
  EXPECT_EQ(rc.top - parentOrigin.y, 60);
  Output(MoveTo(ScreenPointOf(hChild, 5, 6)) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return LastOf(hChild, WM_LBUTTONUP) != nullptr; }));
  // The point is 55,66 in the parent; 5,6 shows that it was converted to the child's coordinates.
  EXPECT_EQ(LastOf(hChild, WM_LBUTTONDOWN)->lParam, MAKELPARAM(5, 6));
  EXPECT_EQ(LastOf(m_hWnd, WM_LBUTTONDOWN), nullptr);
}

TEST_F(WindowInput, TypingGivesKeyDownCharAndKeyUpToTheFocusWindow) {
  Open(WS_POPUP);
  Output("xdotool windowactivate --sync " + m_id);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == m_hWnd; }));
  EXPECT_NE(LastOf(m_hWnd, WM_SETFOCUS), nullptr);
  // Leaves out what activation recorded, so that the list below starts with the first key.
  Recorded().clear();
  Output("xdotool key --clearmodifiers a F5 Return");
  // Three keys are typed, so the third WM_KEYUP closes the sequence.
  ASSERT_TRUE(PumpUntil([&] { return CountOf(m_hWnd, WM_KEYUP) >= 3; }));
  std::vector<std::pair<UINT, WPARAM>> keys;
  for (const SRecorded& r : Recorded())
    if (r.hWnd == m_hWnd && (r.uMsg == WM_KEYDOWN || r.uMsg == WM_CHAR || r.uMsg == WM_KEYUP))
      keys.emplace_back(r.uMsg, r.wParam);
  // Key messages carry the virtual key, 'A' even without Shift, and WM_CHAR the character, 'a'. F5
  // is VK_F1 + 4 and has no character, so no WM_CHAR stands between its two messages.
  std::vector<std::pair<UINT, WPARAM>> expected{
      {WM_KEYDOWN, 'A'},       {WM_CHAR, 'a'},      {WM_KEYUP, 'A'},
      {WM_KEYDOWN, VK_F1 + 4}, {WM_KEYUP, VK_F1 + 4}, {WM_KEYDOWN, VK_RETURN},
      {WM_CHAR, '\r'},         {WM_KEYUP, VK_RETURN}};
  EXPECT_EQ(keys, expected);
}

TEST_F(WindowInput, MinimumTrackSizeFromGetMinMaxInfoHoldsAgainstSmallerSizes) {
  Override() = [](HWND, UINT uMsg, WPARAM, LPARAM lParam, LRESULT*) {
    // The hook writes its minimum into the caller's structure and still returns false, so the
    // message goes on to the default handling with the value in place.
    if (uMsg == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{320, 240};
    return false;
  };
  Open(WS_POPUP | WS_THICKFRAME, 100, 100, 400, 300);
  Recorded().clear();
  MoveWindow(m_hWnd, 100, 100, 100, 80, TRUE);
  // The size the window ends with comes with WM_SIZE; asking for less than the minimum can
  // only end at the minimum.
  const SRecorded* pSize = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (pSize = LastOf(m_hWnd, WM_SIZE)) && LOWORD(pSize->lParam) == 320; }));
  RECT rc;
  GetClientRect(m_hWnd, &rc);
  EXPECT_EQ(rc.right, 320);
  EXPECT_EQ(rc.bottom, 240);
}

TEST_F(WindowInput, MoveWindowOnAShownWindowEndsWhereTheWindowManagerPutIt) {
  Open(WS_POPUP, 100, 100, 300, 200);
  MoveWindow(m_hWnd, 250, 180, 360, 220, TRUE);
  RECT rc{};
  ASSERT_TRUE(PumpUntil([&] {
    GetWindowRect(m_hWnd, &rc);
    return rc.left == 250 && rc.right - rc.left == 360;
  }));
  EXPECT_EQ(rc.top, 180);
  const SRecorded* pSize = nullptr;
  // The rectangle can be right before WM_SIZE is recorded, hence the second wait.
  ASSERT_TRUE(PumpUntil([&] { return (pSize = LastOf(m_hWnd, WM_SIZE)) && LOWORD(pSize->lParam) == 360; }));
  EXPECT_EQ(HIWORD(pSize->lParam), 220);
}

}  // namespace
