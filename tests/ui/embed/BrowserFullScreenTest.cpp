// The owner's full screen through the host window: F11 pressed as a person does (a real key
// through the X server while another window has the focus), the owner's menu, and a host
// window that is not allowed to switch.
#include <string>

#include "EmbedTestSupport.h"
#include "ui/win32/WindowTestSupport.h"

using namespace embedtest;
using browsertest::EnsureRuntime;
using browsertest::FlushLoop;
using browsertest::PumpUntil;

namespace {

constexpr LONG kFullScreenStyle = static_cast<LONG>(0x96C80000);

// Where the owner is and how it looks, as the switch saves and restores it.
struct SOwnerState {
  LONG lStyle = 0;
  RECT rcWindow{};
  WINDOWPLACEMENT placement{};
};

SOwnerState StateOf(HWND hWnd) {
  SOwnerState state;
  state.lStyle = GetWindowLongW(hWnd, GWL_STYLE);
  GetWindowRect(hWnd, &state.rcWindow);
  state.placement.length = sizeof state.placement;
  GetWindowPlacement(hWnd, &state.placement);
  return state;
}

std::string Describe(const SOwnerState& state) {
  return "style " + std::to_string(static_cast<unsigned long>(static_cast<DWORD>(state.lStyle))) + " window " +
         Text(state.rcWindow) + " normal " + Text(state.placement.rcNormalPosition) + " show " +
         std::to_string(state.placement.showCmd);
}

// Waits until the window is framed at the outer size it was made with: the layer counts the
// frame in once the window manager has told it.
bool Settle(HWND hWnd, int nWidth, int nHeight) {
  return PumpUntil([&] {
    RECT rc{};
    RECT rcClient{};
    GetWindowRect(hWnd, &rc);
    GetClientRect(hWnd, &rcClient);
    const bool bFramed = rcClient.bottom < rc.bottom - rc.top;
    return bFramed && rc.right - rc.left == nWidth && rc.bottom - rc.top == nHeight;
  }, 10000) && FlushLoop();
}

RECT Screen() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

class FullScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
    wintest::EnsureClass(L"ZQEmbedTest_Focus");
    // The owner on screen, framed and at the size asked for (the frame is counted in once the
    // window manager has told it) before its normal state is taken.
    ASSERT_TRUE(Settle(m_owner.Get(), kOwnerWidth, kOwnerHeight));
    ASSERT_TRUE(FlushLoop());
    m_normal = StateOf(m_owner.Get());
  }
  void TearDown() override {
    if (IsWindow(m_hFocus)) DestroyWindow(m_hFocus);
  }

  // Another program's window in front, as when the player is elsewhere.
  void FocusAnotherWindow() {
    if (!IsWindow(m_hFocus)) {
      m_hFocus = CreateWindowExW(0, L"ZQEmbedTest_Focus", L"elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 1300, 700,
                                 300, 200, nullptr, nullptr, nullptr, nullptr);
      m_strFocus = wintest::WaitForXWindow("ZQEmbedTest_Focus");
    }
    wintest::Output("xdotool windowactivate --sync " + m_strFocus);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == m_hFocus; }));
  }

  ::testing::AssertionResult PressF11AndWaitFor(bool bFull) {
    FocusAnotherWindow();
    wintest::Output("xdotool key --clearmodifiers F11");
    const RECT rcWanted = bFull ? Screen() : m_normal.rcWindow;
    if (PumpUntil([&] {
          return m_host.pWnd->IsFullScreen() == bFull && Text(StateOf(m_owner.Get()).rcWindow) == Text(rcWanted);
        }, 10000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "after F11 the owner has " << Describe(StateOf(m_owner.Get())) << " wanted " << Text(rcWanted)
                                         << (m_host.pWnd->IsFullScreen() ? ", full" : ", normal");
  }

  void ExpectNormal(const char* pszWhen) {
    const SOwnerState now = StateOf(m_owner.Get());
    EXPECT_EQ(now.lStyle, m_normal.lStyle) << pszWhen;
    EXPECT_EQ(Text(now.rcWindow), Text(m_normal.rcWindow)) << pszWhen;
    EXPECT_EQ(Text(now.placement.rcNormalPosition), Text(m_normal.placement.rcNormalPosition)) << pszWhen;
    EXPECT_EQ(now.placement.showCmd, m_normal.placement.showCmd) << pszWhen;
  }

  static constexpr int kOwnerWidth = 700;
  static constexpr int kOwnerHeight = 500;
  COwnerWindow m_owner{150, 120, kOwnerWidth, kOwnerHeight};
  SOwnerState m_normal;
  SHost m_host;
  HWND m_hFocus = nullptr;
  std::string m_strFocus;
};

TEST_F(FullScreen, F11EntersAndTheNextF11RestoresTheOwnerTwiceOver) {
  SHostOptions options;
  options.bAllowFullScreen = true;
  ASSERT_TRUE(OpenHost(m_host, m_owner.Get(), "<html><head><title>Full</title></head></html>", options));
  for (int nRound = 1; nRound <= 2; ++nRound) {
    ASSERT_TRUE(PressF11AndWaitFor(true)) << "round " << nRound;
    EXPECT_EQ(StateOf(m_owner.Get()).lStyle, kFullScreenStyle);
    ASSERT_TRUE(PressF11AndWaitFor(false)) << "round " << nRound;
    ExpectNormal(nRound == 1 ? "round 1" : "round 2");
  }
}

TEST_F(FullScreen, TheMenuWhileFullKeepsTheNormalPlaceForF11) {
  SHostOptions options;
  options.bAllowFullScreen = true;
  ASSERT_TRUE(OpenHost(m_host, m_owner.Get(), "<html><head><title>Menu</title></head></html>", options));
  m_host.pWnd->SetFullScreen(true);  // the owner's menu
  ASSERT_TRUE(PumpUntil([&] { return Text(StateOf(m_owner.Get()).rcWindow) == Text(Screen()); }, 10000))
      << Describe(StateOf(m_owner.Get()));
  ASSERT_TRUE(FlushLoop());
  m_host.pWnd->SetFullScreen(true);  // and again, while full
  EXPECT_TRUE(m_host.pWnd->IsFullScreen());
  EXPECT_EQ(StateOf(m_owner.Get()).lStyle, kFullScreenStyle);

  ASSERT_TRUE(PressF11AndWaitFor(false));
  ExpectNormal("after F11");
}

// With the flag the host window holds F11 for the whole desktop, and lets it go with its
// window; without it F11 stays free and the switch does nothing.
TEST_F(FullScreen, OnlyAHostWindowWithTheFlagTakesF11AndSwitches) {
  for (bool bAllow : {true, false}) {
    SCOPED_TRACE(bAllow ? "allowed" : "not allowed");
    COwnerWindow owner(200, 160, 600, 400);
    SHost host;
    SHostOptions options;
    options.bAllowFullScreen = bAllow;
    ASSERT_TRUE(CreateHost(host, owner.Get(), "<html></html>", options));
    FocusAnotherWindow();
    const BOOL bTaken = RegisterHotKey(m_hFocus, 7, 0, VK_F11);
    EXPECT_EQ(bTaken != FALSE, !bAllow);
    if (bTaken) UnregisterHotKey(m_hFocus, 7);

    if (!bAllow) {
      ASSERT_TRUE(Settle(owner.Get(), 600, 400));
      const SOwnerState before = StateOf(owner.Get());
      host.pWnd->SetFullScreen(true);
      ASSERT_TRUE(FlushLoop());
      EXPECT_FALSE(host.pWnd->IsFullScreen());
      EXPECT_EQ(StateOf(owner.Get()).lStyle, before.lStyle);
      EXPECT_EQ(Text(StateOf(owner.Get()).rcWindow), Text(before.rcWindow));
    }

    DestroyWindow(owner.Get());
    ASSERT_TRUE(host.bDeleted);
    EXPECT_TRUE(RegisterHotKey(m_hFocus, 8, 0, VK_F11));
    UnregisterHotKey(m_hFocus, 8);
  }
}

}  // namespace
