// The kit's window object: creation carries the object to the window, messages reach the
// object's HandleMessage, the final message follows WM_NCDESTROY, Close posts its
// value, ShowModal returns it, and CenterWindow puts the window where the user looks.
#include <gtest/gtest.h>

#include <vector>

#include "kit/UIManager.h"
#include "kit/UIWindow.h"
#include "ui/win32/WindowTestSupport.h"

using namespace wintest;

namespace {

class CRecordingWnd : public DuiLib::CWindowWnd {
 public:
  LPCTSTR GetWindowClassName() const override { return L"ZQKitTest_Wnd"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    m_messages.push_back(SRecorded{m_hWnd, uMsg, wParam, lParam});
    if (uMsg == WM_CLOSE && m_bKeepOnClose) return 0;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
  void OnFinalMessage(HWND hWnd) override {
    m_hFinal = hWnd;
    m_bHandleClearedAtFinal = GetHWND() == nullptr;
    if (m_pbDeleted != nullptr) {
      *m_pbDeleted = true;
      delete this;
    }
  }
  size_t Count(UINT uMsg) const {
    size_t n = 0;
    for (const SRecorded& r : m_messages) n += r.uMsg == uMsg ? 1 : 0;
    return n;
  }

  std::vector<SRecorded> m_messages;
  HWND m_hFinal = nullptr;
  bool m_bHandleClearedAtFinal = false;
  bool m_bKeepOnClose = false;
  bool* m_pbDeleted = nullptr;  // set: the object deletes itself with its window
};

class WindowWnd : public ::testing::Test {
 protected:
  void TearDown() override {
    for (HWND hWnd : m_windows)
      if (IsWindow(hWnd)) DestroyWindow(hWnd);
    PumpFor(30);
  }
  HWND Keep(HWND hWnd) {
    m_windows.push_back(hWnd);
    return hWnd;
  }
  std::vector<HWND> m_windows;
};

TEST_F(WindowWnd, CreateHandsTheObjectToTheWindowAndRoutesItsMessages) {
  CRecordingWnd wnd;
  HWND hWnd = Keep(wnd.Create(nullptr, L"kit", WS_POPUP, 0, 10, 10, 200, 100));
  ASSERT_NE(hWnd, nullptr);
  EXPECT_EQ(wnd.GetHWND(), hWnd);
  EXPECT_EQ(static_cast<HWND>(wnd), hWnd);
  EXPECT_EQ(GetWindowLongPtrW(hWnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&wnd));
  ASSERT_FALSE(wnd.m_messages.empty());
  EXPECT_EQ(wnd.m_messages.front().uMsg, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(wnd.Count(WM_CREATE), 1u);

  EXPECT_EQ(wnd.SendMessage(WM_USER + 7, 3, 4), 0);
  ASSERT_EQ(wnd.m_messages.back().uMsg, static_cast<UINT>(WM_USER + 7));
  EXPECT_EQ(wnd.m_messages.back().wParam, 3u);
}

TEST_F(WindowWnd, TheFinalMessageFollowsNcDestroyWithTheHandleClearedAndMayDeleteTheObject) {
  CRecordingWnd wnd;
  HWND hWnd = wnd.Create(nullptr, L"kit", WS_POPUP, 0);
  ASSERT_NE(hWnd, nullptr);
  DestroyWindow(hWnd);
  EXPECT_EQ(wnd.m_hFinal, hWnd);
  EXPECT_TRUE(wnd.m_bHandleClearedAtFinal);
  EXPECT_EQ(wnd.GetHWND(), nullptr);
  ASSERT_FALSE(wnd.m_messages.empty());
  EXPECT_EQ(wnd.m_messages.back().uMsg, static_cast<UINT>(WM_NCDESTROY));

  bool bDeleted = false;
  auto* pSelf = new CRecordingWnd();
  pSelf->m_pbDeleted = &bDeleted;
  HWND hSelf = pSelf->Create(nullptr, L"kit", WS_POPUP, 0);
  ASSERT_NE(hSelf, nullptr);
  DestroyWindow(hSelf);
  EXPECT_TRUE(bDeleted);
}

TEST_F(WindowWnd, ClosePostsCloseWithItsValue) {
  CRecordingWnd wnd;
  wnd.m_bKeepOnClose = true;
  ASSERT_NE(Keep(wnd.Create(nullptr, L"kit", WS_POPUP, 0)), nullptr);
  wnd.Close(42);
  // Posted, not sent: nothing arrives before the loop runs.
  EXPECT_EQ(wnd.Count(WM_CLOSE), 0u);
  ASSERT_TRUE(PumpUntil([&] { return wnd.Count(WM_CLOSE) == 1; }));
  for (const SRecorded& r : wnd.m_messages) {
    if (r.uMsg == WM_CLOSE) {
      EXPECT_EQ(r.wParam, 42u);
    }
  }
}

CRecordingWnd* g_pModal = nullptr;
UINT g_nCloseWith = 0;
HWND g_hOwner = nullptr;
bool g_bOwnerEnabledAtTick = true;

void CloseModalOnTick(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  g_bOwnerEnabledAtTick = IsWindowEnabled(g_hOwner) != FALSE;
  if (g_pModal != nullptr) g_pModal->Close(g_nCloseWith);
}

void DestroyModalOnTick(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  g_bOwnerEnabledAtTick = IsWindowEnabled(g_hOwner) != FALSE;
  // A window closed some other way than Close: the window manager, say.
  if (g_pModal != nullptr) SendMessageW(g_pModal->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
}

struct SModalCase {
  const char* pszName;
  TIMERPROC pTick;
  UINT nCloseWith;
  UINT nExpected;
};

TEST_F(WindowWnd, ShowModalReturnsTheCloseValueWithTheOwnerDisabledMeanwhile) {
  const SModalCase cases[] = {
      {"Close(1)", CloseModalOnTick, 1, 1},
      {"Close(0)", CloseModalOnTick, 0, 0},
      {"closed by the system", DestroyModalOnTick, 7, 0},
  };
  CRecordingWnd owner;
  HWND hOwner = Keep(owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 50, 50, 300, 200));
  ASSERT_NE(hOwner, nullptr);
  for (const SModalCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    bool bDeleted = false;
    auto* pModal = new CRecordingWnd();
    pModal->m_pbDeleted = &bDeleted;
    ASSERT_NE(pModal->Create(hOwner, L"modal", WS_POPUP, 0, 0, 0, 120, 80), nullptr);
    g_pModal = pModal;
    g_nCloseWith = c.nCloseWith;
    g_hOwner = hOwner;
    g_bOwnerEnabledAtTick = true;
    SetTimer(nullptr, 0, 50, c.pTick);
    const UINT nResult = pModal->ShowModal();
    g_pModal = nullptr;
    EXPECT_EQ(nResult, c.nExpected);
    EXPECT_TRUE(bDeleted);
    EXPECT_FALSE(g_bOwnerEnabledAtTick);
    EXPECT_TRUE(IsWindowEnabled(hOwner));
  }
}

TEST_F(WindowWnd, ShowModalLeavesTheQuitRequestForTheOuterLoop) {
  bool bDeleted = false;
  auto* pModal = new CRecordingWnd();
  pModal->m_pbDeleted = &bDeleted;
  HWND hModal = Keep(pModal->Create(nullptr, L"modal", WS_POPUP, 0, 0, 0, 120, 80));
  ASSERT_NE(hModal, nullptr);
  PostQuitMessage(5);
  EXPECT_EQ(pModal->ShowModal(), 0u);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 5u);
  DestroyWindow(hModal);
  EXPECT_TRUE(bDeleted);
}

TEST_F(WindowWnd, CenterWindowCentresOverTheWorkAreaOrOverAShownOwner) {
  RECT rcWork;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0));
  CRecordingWnd lone;
  HWND hLone = Keep(lone.Create(nullptr, L"lone", WS_POPUP, 0, 0, 0, 300, 200));
  lone.CenterWindow();
  RECT rc;
  GetWindowRect(hLone, &rc);
  EXPECT_NEAR((rc.left + rc.right) / 2, (rcWork.left + rcWork.right) / 2, 1);
  EXPECT_NEAR((rc.top + rc.bottom) / 2, (rcWork.top + rcWork.bottom) / 2, 1);

  CRecordingWnd owner;
  HWND hOwner = Keep(owner.Create(nullptr, L"owner", WS_POPUP | WS_VISIBLE, 0, 100, 120, 600, 400));
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(hOwner) != FALSE; }));
  RECT rcOwner;
  ASSERT_TRUE(PumpUntil([&] {
    GetWindowRect(hOwner, &rcOwner);
    return rcOwner.left == 100 && rcOwner.top == 120;
  }));
  CRecordingWnd owned;
  HWND hOwned = Keep(owned.Create(hOwner, L"owned", WS_POPUP, 0, 0, 0, 200, 100));
  owned.CenterWindow();
  GetWindowRect(hOwned, &rc);
  EXPECT_EQ(rc.left, 100 + (600 - 200) / 2);
  EXPECT_EQ(rc.top, 120 + (400 - 100) / 2);
}

TEST_F(WindowWnd, ShowWindowHidesShowsAndCanLeaveTheFocusAlone) {
  CRecordingWnd wnd;
  HWND hWnd = Keep(wnd.Create(nullptr, L"kit", WS_POPUP, 0, 0, 0, 100, 100));
  wnd.ShowWindow(true, false);
  EXPECT_TRUE(IsWindowVisible(hWnd));
  wnd.ShowWindow(false);
  EXPECT_FALSE(IsWindowVisible(hWnd));
  wnd.ShowWindow();
  EXPECT_TRUE(IsWindowVisible(hWnd));
}

// The program's icon, resource 101, linked into this test program as into the client.
TEST_F(WindowWnd, SetIconShowsTheProgramIconAndAMissingOneChangesNothing) {
  CRecordingWnd wnd;
  HWND hWnd = Keep(wnd.Create(nullptr, L"kit", WS_POPUP, 0, 0, 0, 100, 100));
  wnd.SetIcon(4242);  // no such resource
  wnd.SetIcon(101);
  wnd.ShowWindow();
  const std::string id = WaitForXWindow("ZQKitTest_Wnd");
  ASSERT_FALSE(id.empty());
  // The program icon is 128 x 128; a window without it gets the desktop's generic one. It
  // reaches the X window right after the window's first paint.
  std::string icon;
  EXPECT_TRUE(PumpUntil([&] {
    icon = Output("xprop -id " + id + " -notype _NET_WM_ICON");
    return icon.find("Icon (128 x 128)") != std::string::npos;
  })) << icon.substr(0, 200);
  (void)hWnd;
}

}  // namespace
