// A skinned window: the skin is built on WM_CREATE and resizes the window, InitWindow sees
// the controls, messages pass the filters, the On* handlers, HandleCustomMessage and the kit
// in that order, and a skin that cannot be built leaves a working window without controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/UIlib.h"
#include "kit/UIWindowImplBase.h"
#include "ui/win32/WindowTestSupport.h"

using namespace wintest;
using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

namespace {

const wchar_t kSkin[] =
    L"<Window size=\"320,200\" mininfo=\"300,180\" maxinfo=\"900,700\" caption=\"0,0,0,30\">"
    L"<VerticalLayout name=\"root\" bkcolor=\"#FF204060\">"
    L"<HorizontalLayout height=\"30\"><Control /><Button name=\"closebtn\" width=\"40\" /></HorizontalLayout>"
    L"<Label name=\"body\" text=\"body\" />"
    L"</VerticalLayout></Window>";

class CTestSkinWnd : public DuiLib::WindowImplBase {
 public:
  explicit CTestSkinWnd(const wchar_t* pszSkin = kSkin) : m_sSkin(pszSkin) {}
  LPCTSTR GetWindowClassName() const override { return L"ZQKitTest_Skin"; }
  CDuiString GetSkinFile() override { return CDuiString(m_sSkin.c_str()); }
  void InitWindow() override {
    m_bRootAtInit = m_pm.FindControl(L"body") != nullptr;
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    m_szAtInit = SIZE{rc.right, rc.bottom};
  }
  void OnClick(TNotifyUI& msg) override { m_clicks.push_back(std::wstring(msg.pSender->GetName().GetData())); }
  LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) override {
    m_order.push_back(L"OnClose");
    bHandled = m_bKeepOnClose ? TRUE : FALSE;
    return 0;
  }
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) override {
    if (uMsg == WM_CLOSE || uMsg == kProbe) m_order.push_back(L"HandleCustomMessage");
    bHandled = uMsg == kProbe && m_bCustomTakesProbe;
    return bHandled ? 77 : 0;
  }
  LRESULT MessageHandler(UINT uMsg, WPARAM, LPARAM, bool& bHandled) override {
    if (uMsg == WM_CLOSE || uMsg == kProbe) m_order.push_back(L"filter");
    bHandled = uMsg == kProbe && m_bFilterTakesProbe;
    return bHandled ? 55 : 0;
  }

  static constexpr UINT kProbe = WM_USER + 40;
  std::wstring m_sSkin;
  bool m_bRootAtInit = false;
  SIZE m_szAtInit{0, 0};
  bool m_bKeepOnClose = false;
  bool m_bCustomTakesProbe = false;
  bool m_bFilterTakesProbe = false;
  std::vector<std::wstring> m_clicks;
  std::vector<std::wstring> m_order;
};

class WindowImplBaseTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (IsWindow(m_wnd.GetHWND())) DestroyWindow(m_wnd.GetHWND());
    PumpFor(30);
  }
  HWND Create(DWORD dwStyle = WS_POPUP) {
    return m_wnd.Create(nullptr, L"skin", dwStyle, 0, 40, 40, 900, 600);
  }
  LRESULT HitAt(int x, int y) {
    POINT pt = ScreenPointOf(m_wnd.GetHWND(), x, y);
    return SendMessageW(m_wnd.GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  }
  CTestSkinWnd m_wnd;
};

TEST_F(WindowImplBaseTest, TheSkinIsBuiltResizesTheWindowAndExistsForInitWindow) {
  HWND hWnd = Create();
  ASSERT_NE(hWnd, nullptr);
  EXPECT_TRUE(m_wnd.m_bRootAtInit);
  EXPECT_EQ(m_wnd.m_szAtInit.cx, 320);
  EXPECT_EQ(m_wnd.m_szAtInit.cy, 200);
  // The body is laid out under the 30 px bar before the window is ever shown.
  CControlUI* pBody = m_wnd.GetPaintManager().FindControl(L"body");
  ASSERT_NE(pBody, nullptr);
  EXPECT_EQ(pBody->GetPos().top, 30);
  EXPECT_EQ(pBody->GetPos().right, 320);
}

TEST_F(WindowImplBaseTest, AnOverlappedWindowLosesTheSystemCaptionToTheSkin) {
  HWND hWnd = Create(WS_OVERLAPPEDWINDOW);
  ASSERT_NE(hWnd, nullptr);
  const auto dwStyle = static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE));
  EXPECT_EQ(dwStyle & WS_CAPTION, 0u);
  EXPECT_NE(dwStyle & WS_THICKFRAME, 0u);
}

TEST_F(WindowImplBaseTest, MinMaxInfoComesFromTheSkin) {
  ASSERT_NE(Create(), nullptr);
  MINMAXINFO info{};
  info.ptMinTrackSize = POINT{10, 10};
  info.ptMaxTrackSize = POINT{32767, 32767};
  SendMessageW(m_wnd.GetHWND(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 300);
  EXPECT_EQ(info.ptMinTrackSize.y, 180);
  EXPECT_EQ(info.ptMaxTrackSize.x, 900);
  EXPECT_EQ(info.ptMaxTrackSize.y, 700);
}

TEST_F(WindowImplBaseTest, ASkinThatCannotBeBuiltLeavesAWindowWithoutControls) {
  const wchar_t* const skins[] = {L"<Window><VerticalLayout", L"no-such-skin.xml", L"<Other/>"};
  for (const wchar_t* pszSkin : skins) {
    CTestSkinWnd wnd(pszSkin);
    HWND hWnd = wnd.Create(nullptr, L"broken", WS_POPUP | WS_VISIBLE, 0, 10, 10, 120, 90);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(wnd.GetPaintManager().GetRoot(), nullptr);
    EXPECT_FALSE(wnd.m_bRootAtInit);
    // Painting, the mouse and hit-testing have nothing to work on, and must cope.
    InvalidateRect(hWnd, nullptr, FALSE);
    UpdateWindow(hWnd);
    SendMessageW(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpFor(50);
    EXPECT_TRUE(IsWindow(hWnd));
    DestroyWindow(hWnd);
  }
}

TEST_F(WindowImplBaseTest, FiltersSeeMessagesFirstThenHandlersThenHandleCustomMessage) {
  ASSERT_NE(Create(), nullptr);
  HWND hWnd = m_wnd.GetHWND();
  m_wnd.m_bKeepOnClose = true;
  SendMessageW(hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(m_wnd.m_order, (std::vector<std::wstring>{L"filter", L"OnClose"}));
  EXPECT_TRUE(IsWindow(hWnd));

  // Left unhandled by OnClose, WM_CLOSE goes on to HandleCustomMessage and then the default
  // procedure, which destroys the window.
  m_wnd.m_order.clear();
  m_wnd.m_bKeepOnClose = false;
  SendMessageW(hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(m_wnd.m_order, (std::vector<std::wstring>{L"filter", L"OnClose", L"HandleCustomMessage"}));
  EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(WindowImplBaseTest, AHandledMessageGoesNoFurther) {
  struct SCase {
    bool bFilter;
    bool bCustom;
    LRESULT lExpected;
    std::vector<std::wstring> order;
  };
  const SCase cases[] = {
      {true, true, 55, {L"filter"}},
      {false, true, 77, {L"filter", L"HandleCustomMessage"}},
      {false, false, 0, {L"filter", L"HandleCustomMessage"}},
  };
  ASSERT_NE(Create(), nullptr);
  for (const SCase& c : cases) {
    m_wnd.m_order.clear();
    m_wnd.m_bFilterTakesProbe = c.bFilter;
    m_wnd.m_bCustomTakesProbe = c.bCustom;
    EXPECT_EQ(SendMessageW(m_wnd.GetHWND(), CTestSkinWnd::kProbe, 0, 0), c.lExpected);
    EXPECT_EQ(m_wnd.m_order, c.order);
  }
}

TEST_F(WindowImplBaseTest, SystemCloseBecomesWindowClose) {
  ASSERT_NE(Create(), nullptr);
  m_wnd.m_bKeepOnClose = true;
  SendMessageW(m_wnd.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(m_wnd.m_order, (std::vector<std::wstring>{L"filter", L"OnClose"}));
}

TEST_F(WindowImplBaseTest, CaptionDragsExceptOverButtons) {
  ASSERT_NE(Create(), nullptr);
  EXPECT_EQ(HitAt(10, 10), HTCAPTION);
  EXPECT_EQ(HitAt(300, 10), HTCLIENT);  // the close button
  EXPECT_EQ(HitAt(10, 100), HTCLIENT);  // below the caption band
}

TEST_F(WindowImplBaseTest, TheSizeBoxAnswersOnlyForAResizableWindow) {
  const wchar_t kSizable[] =
      L"<Window size=\"300,200\" sizebox=\"4,4,6,6\" caption=\"0,0,0,30\"><VerticalLayout /></Window>";
  struct SCase {
    int x;
    int y;
    LRESULT lHit;
  };
  const SCase cases[] = {
      {1, 100, HTLEFT},      {297, 100, HTRIGHT},       {150, 1, HTTOP},         {150, 197, HTBOTTOM},
      {1, 1, HTTOPLEFT},     {297, 2, HTTOPRIGHT},      {2, 198, HTBOTTOMLEFT},  {299, 199, HTBOTTOMRIGHT},
      {150, 10, HTCAPTION},  {150, 100, HTCLIENT},      {5, 100, HTCLIENT},      {293, 100, HTCLIENT},
  };
  {
    CTestSkinWnd wnd(kSizable);
    ASSERT_NE(wnd.Create(nullptr, L"sizable", WS_OVERLAPPEDWINDOW, 0, 30, 30, 100, 100), nullptr);
    for (const SCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
      POINT pt = ScreenPointOf(wnd.GetHWND(), c.x, c.y);
      EXPECT_EQ(SendMessageW(wnd.GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), c.lHit);
    }
    // A maximised window has no edges to drag.
    ShowWindow(wnd.GetHWND(), SW_SHOWMAXIMIZED);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(wnd.GetHWND()) != FALSE; }));
    POINT pt = ScreenPointOf(wnd.GetHWND(), 1, 100);
    EXPECT_EQ(SendMessageW(wnd.GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTCLIENT);
    DestroyWindow(wnd.GetHWND());
  }
  // Without WS_THICKFRAME the borders are ordinary client area.
  CTestSkinWnd fixed(kSizable);
  ASSERT_NE(fixed.Create(nullptr, L"fixed", WS_POPUP, 0, 30, 30, 100, 100), nullptr);
  POINT pt = ScreenPointOf(fixed.GetHWND(), 1, 100);
  EXPECT_EQ(SendMessageW(fixed.GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTCLIENT);
  DestroyWindow(fixed.GetHWND());
}

TEST_F(WindowImplBaseTest, MouseMessagesMakeAButtonHotPushedAndClicked) {
  ASSERT_NE(Create(WS_POPUP | WS_VISIBLE), nullptr);
  HWND hWnd = m_wnd.GetHWND();
  auto* pClose = static_cast<DuiLib::CButtonUI*>(m_wnd.GetPaintManager().FindControl(L"closebtn"));
  ASSERT_NE(pClose, nullptr);
  const LPARAM over = MAKELPARAM(300, 10);
  const LPARAM away = MAKELPARAM(100, 100);
  SendMessageW(hWnd, WM_MOUSEMOVE, 0, over);
  EXPECT_TRUE(pClose->IsHot());
  SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, over);
  EXPECT_TRUE(pClose->IsPushed());
  SendMessageW(hWnd, WM_LBUTTONUP, 0, over);
  EXPECT_FALSE(pClose->IsPushed());
  EXPECT_EQ(m_wnd.m_clicks, (std::vector<std::wstring>{L"closebtn"}));

  // Pressed on the button and released elsewhere is no click; leaving the window cools it.
  SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, over);
  SendMessageW(hWnd, WM_MOUSEMOVE, MK_LBUTTON, away);
  SendMessageW(hWnd, WM_LBUTTONUP, 0, away);
  EXPECT_EQ(m_wnd.m_clicks.size(), 1u);
  SendMessageW(hWnd, WM_MOUSEMOVE, 0, over);
  SendMessageW(hWnd, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(pClose->IsHot());
}

}  // namespace
