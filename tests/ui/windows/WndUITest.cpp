// The "Wnd" control keeps a native window over its rectangle: a pop-up in screen coordinates,
// a child in the paint window's client coordinates, hidden and shown with the paint window
// and with the control, and left alone while maximised.
#include <gtest/gtest.h>

#include <vector>

#include "kit/UIlib.h"
#include "kit/UIWindowImplBase.h"
#include "ui/WndUI.h"
#include "ui/win32/WindowTestSupport.h"
#include "win32/strings.h"

using namespace wintest;
using DuiLib::CControlUI;
using DuiLib::CDuiString;

namespace {

// The control sits 30 px in and 50 px down, 200 x 100.
const wchar_t kHostSkin[] =
    L"<Window size=\"400,300\"><VerticalLayout><Control height=\"50\" />"
    L"<HorizontalLayout height=\"100\"><Control width=\"30\" /><Wnd name=\"browserwnd\" width=\"200\" />"
    L"</HorizontalLayout><Control /></VerticalLayout></Window>";
const RECT kControlRect = {30, 50, 230, 150};

class CHostWnd : public DuiLib::WindowImplBase {
 public:
  LPCTSTR GetWindowClassName() const override { return L"ZQTest_WndHost"; }
  CDuiString GetSkinFile() override { return CDuiString(kHostSkin); }
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    return _wcsicmp(pstrClass, L"Wnd") == 0 ? new CWndUI() : nullptr;
  }
  CWndUI* WndUI() { return static_cast<CWndUI*>(m_pm.FindControl(L"browserwnd")); }
};

class WndUI : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureClass(L"ZQTest_Hosted");
    ASSERT_NE(m_host.Create(nullptr, L"host", WS_POPUP, 0, 0, 0, 10, 10), nullptr);
    m_host.CenterWindow();
    m_host.ShowWindow(true, false);
    ASSERT_FALSE(WaitForXWindow("ZQTest_WndHost").empty());
    m_pWndUI = m_host.WndUI();
    ASSERT_NE(m_pWndUI, nullptr);
    ASSERT_EQ(m_pWndUI->GetPos().left, kControlRect.left);
    ASSERT_EQ(m_pWndUI->GetPos().top, kControlRect.top);
  }
  void TearDown() override {
    for (HWND hWnd : {m_hPopup, m_hChild})
      if (IsWindow(hWnd)) DestroyWindow(hWnd);
    if (IsWindow(m_host.GetHWND())) DestroyWindow(m_host.GetHWND());
    PumpFor(50);
  }
  HWND NewPopup() {
    m_hPopup = CreateWindowExW(WS_EX_TOOLWINDOW, L"ZQTest_Hosted", L"popup", WS_POPUP, 0, 0, 10, 10,
                               m_host.GetHWND(), nullptr, nullptr, nullptr);
    return m_hPopup;
  }
  HWND NewChild() {
    m_hChild = CreateWindowExW(0, L"ZQTest_Hosted", L"child", WS_CHILD, 0, 0, 10, 10, m_host.GetHWND(),
                               nullptr, nullptr, nullptr);
    return m_hChild;
  }
  // The window's rectangle as SetWindowPos was asked for: screen for a pop-up, the parent's
  // client area for a child.
  static RECT Placed(HWND hWnd) {
    WINDOWPLACEMENT placement{sizeof placement, 0, 0, {}, {}, {}};
    GetWindowPlacement(hWnd, &placement);
    return placement.rcNormalPosition;
  }
  bool PlacedAt(HWND hWnd, POINT origin) {
    return PumpUntil([&] {
      RECT rc;
      GetWindowRect(hWnd, &rc);
      return rc.left == origin.x && rc.top == origin.y && rc.right - rc.left == 200 && rc.bottom - rc.top == 100;
    }, 3000);
  }
  CHostWnd m_host;
  CWndUI* m_pWndUI = nullptr;
  HWND m_hPopup = nullptr;
  HWND m_hChild = nullptr;
};

TEST_F(WndUI, APopupIsPlacedAtTheControlInScreenCoordinatesAndShown) {
  HWND hPopup = NewPopup();
  ASSERT_TRUE(m_pWndUI->Attach(hPopup));
  EXPECT_EQ(m_pWndUI->GetHostedWindow(), hPopup);
  EXPECT_TRUE(IsWindowVisible(hPopup));
  EXPECT_TRUE(PlacedAt(hPopup, ScreenPointOf(m_host.GetHWND(), kControlRect.left, kControlRect.top)));
}

TEST_F(WndUI, AChildIsPlacedAtTheControlInClientCoordinates) {
  HWND hChild = NewChild();
  ASSERT_TRUE(m_pWndUI->Attach(hChild));
  const RECT rc = Placed(hChild);
  EXPECT_EQ(rc.left, kControlRect.left);
  EXPECT_EQ(rc.top, kControlRect.top);
  EXPECT_EQ(rc.right, kControlRect.right);
  EXPECT_EQ(rc.bottom, kControlRect.bottom);
  EXPECT_TRUE(IsWindowVisible(hChild));
}

TEST_F(WndUI, TheHostedWindowIsHiddenAndShownWithThePaintWindow) {
  HWND hPopup = NewPopup();
  ASSERT_TRUE(m_pWndUI->Attach(hPopup));
  ShowWindow(m_host.GetHWND(), SW_HIDE);
  m_pWndUI->SyncWindowPos();
  EXPECT_FALSE(IsWindowVisible(hPopup));
  ShowWindow(m_host.GetHWND(), SW_SHOWNA);
  m_pWndUI->SyncWindowPos();
  EXPECT_TRUE(IsWindowVisible(hPopup));
}

TEST_F(WndUI, TheControlsVisibilityIsHandedOnAndThenThePaintWindowDecides) {
  HWND hChild = NewChild();
  ASSERT_TRUE(m_pWndUI->Attach(hChild));
  auto ShowsSeen = [&] {
    std::vector<WPARAM> shows;
    for (const SRecorded& r : Recorded())
      if (r.hWnd == hChild && r.uMsg == WM_SHOWWINDOW) shows.push_back(r.wParam);
    return shows;
  };
  // Hidden, then placed again by the sync: with the paint window visible it shows once more.
  Recorded().clear();
  m_pWndUI->SetVisible(false);
  EXPECT_EQ(ShowsSeen(), (std::vector<WPARAM>{FALSE, TRUE}));
  EXPECT_TRUE(IsWindowVisible(hChild));
  Recorded().clear();
  m_pWndUI->SetInternVisible(false);
  EXPECT_EQ(ShowsSeen(), (std::vector<WPARAM>{FALSE, TRUE}));

  // Hidden behind the control's back, then told "visible" again (no change for the control):
  // the window comes back all the same.
  m_pWndUI->SetVisible(true);
  m_pWndUI->SetInternVisible(true);
  ShowWindow(hChild, SW_HIDE);
  m_pWndUI->SetVisible(true);
  EXPECT_TRUE(IsWindowVisible(hChild));

  // With the paint window hidden, the sync has the last word.
  ShowWindow(m_host.GetHWND(), SW_HIDE);
  m_pWndUI->SetVisible(true);
  EXPECT_EQ(GetWindowLongW(hChild, GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(WndUI, LayoutChangesMoveTheHostedWindowButNotWhileItIsMaximised) {
  HWND hPopup = NewPopup();
  ASSERT_TRUE(m_pWndUI->Attach(hPopup));
  const RECT rcMoved = {60, 70, 260, 170};
  m_pWndUI->SetPos(rcMoved);
  EXPECT_TRUE(PlacedAt(hPopup, ScreenPointOf(m_host.GetHWND(), 60, 70)));

  ShowWindow(hPopup, SW_MAXIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(hPopup) != FALSE; }));
  PumpFor(300);
  RECT rcZoomed;
  GetWindowRect(hPopup, &rcZoomed);
  m_pWndUI->SetPos(kControlRect);
  PumpFor(300);
  RECT rcAfter;
  GetWindowRect(hPopup, &rcAfter);
  EXPECT_EQ(rcAfter.left, rcZoomed.left);
  EXPECT_EQ(rcAfter.top, rcZoomed.top);
  EXPECT_EQ(rcAfter.right, rcZoomed.right);
}

TEST_F(WndUI, AttachRefusesANonWindowAndKeepsTheEarlierOne) {
  // Before anything is attached, layout and visibility touch no window.
  m_pWndUI->SetPos(kControlRect);
  m_pWndUI->SetVisible(true);
  EXPECT_EQ(m_pWndUI->GetHostedWindow(), nullptr);

  HWND hChild = NewChild();
  ASSERT_TRUE(m_pWndUI->Attach(hChild));
  EXPECT_FALSE(m_pWndUI->Attach(reinterpret_cast<HWND>(0x1234)));
  EXPECT_FALSE(m_pWndUI->Attach(nullptr));
  EXPECT_EQ(m_pWndUI->GetHostedWindow(), hChild);
  // Still the one that follows the layout.
  m_pWndUI->SetPos(RECT{10, 20, 210, 120});
  EXPECT_EQ(Placed(hChild).left, 10);
  EXPECT_EQ(Placed(hChild).top, 20);
}

}  // namespace
