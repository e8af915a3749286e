// The client's skins as real windows under a window manager, played with xdotool: each button
// shows its skin images as the pointer passes over and presses it, a click reaches OnClick
// with the button's name, and the caption area drags the window while buttons do not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "kit/UIWindowImplBase.h"
#include "kit/UIlib.h"
#include "support/WideText.h"
#include "ui/WndUI.h"
#include "ui/win32/WindowTestSupport.h"
#include "win32/strings.h"

using namespace wintest;
using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

namespace {

// The skins are read from the source tree, the same files the archive packs.
std::string SkinFolder() {
  std::string path = __FILE__;
  path.erase(path.rfind("/tests/"));
  return path + "/ui/skin/";
}

void UseSkinFolder() {
  DuiLib::CPaintManagerUI::SetResourceType(DuiLib::UILIB_FILE);
  const std::string folder = SkinFolder();
  DuiLib::CPaintManagerUI::SetResourcePath(testtext::Wide(folder).c_str());
}

// A window of one of the client's skins; the client's own tags get their real control or an
// empty place, as in the client.
class CSkinWnd : public DuiLib::WindowImplBase {
 public:
  explicit CSkinWnd(const wchar_t* pszSkin) : m_pszSkin(pszSkin) {}
  LPCTSTR GetWindowClassName() const override { return L"ZQTest_SkinWindow"; }
  CDuiString GetSkinFile() override { return CDuiString(m_pszSkin); }
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    if (_wcsicmp(pstrClass, L"Wnd") == 0) return new CWndUI();
    if (_wcsicmp(pstrClass, L"CefBrowser") == 0) return new DuiLib::CContainerUI();
    return nullptr;
  }
  // Clicks are only recorded: the test decides when the window goes.
  void OnClick(TNotifyUI& msg) override { m_clicks.push_back(std::wstring(msg.pSender->GetName().GetData())); }

  const wchar_t* m_pszSkin;
  std::vector<std::wstring> m_clicks;
};

struct SImage {
  int cx = 0;
  int cy = 0;
  std::vector<unsigned char> rgba;
};

SImage LoadSkinImage(const std::string& name) {
  SImage image;
  const std::string path = SkinFolder() + name;
  const std::string size = Output("identify -format '%w %h' '" + path + "'");
  if (std::sscanf(size.c_str(), "%d %d", &image.cx, &image.cy) != 2) return image;
  const std::string out = Output("convert '" + path + "' -depth 8 rgba:-");
  image.rgba.assign(out.begin(), out.end());
  return image;
}

struct SCapture {
  int cx = 0;
  std::vector<unsigned char> rgb;
};

SCapture CaptureWindow(const std::string& id, int cx) {
  SCapture capture;
  capture.cx = cx;
  const std::string out = Output("import -window " + id + " -depth 8 rgb:-");
  capture.rgb.assign(out.begin(), out.end());
  return capture;
}

// The share of the image's opaque pixels that the window shows (within rounding) at rc. Rows
// and columns outside the window (the message box's bar starts one row above it) are not
// counted.
double Match(const SCapture& shown, const RECT& rc, const SImage& image) {
  int nOpaque = 0;
  int nSame = 0;
  for (int y = 0; y < image.cy; ++y) {
    for (int x = 0; x < image.cx; ++x) {
      const size_t i = (static_cast<size_t>(y) * image.cx + x) * 4;
      if (i + 3 >= image.rgba.size() || image.rgba[i + 3] != 255) continue;
      if (rc.top + y < 0 || rc.left + x < 0 || rc.left + x >= shown.cx) continue;
      ++nOpaque;
      const size_t j = (static_cast<size_t>(rc.top + y) * shown.cx + rc.left + x) * 3;
      if (j + 2 >= shown.rgb.size()) continue;
      bool bSame = true;
      for (int c = 0; c < 3; ++c) bSame = bSame && std::abs(shown.rgb[j + c] - image.rgba[i + c]) <= 3;
      nSame += bSame ? 1 : 0;
    }
  }
  return nOpaque == 0 ? 0.0 : static_cast<double>(nSame) / nOpaque;
}

class SkinWindow : public ::testing::Test {
 protected:
  // A bound on each wait, never the expected time: a capture alone can take a second on a
  // loaded machine.
  static constexpr DWORD kWaitMs = 15000;
  void SetUp() override { UseSkinFolder(); }
  void TearDown() override { CloseWindow(); }
  // Closes the window and waits until the X server has taken it off the screen, so that the
  // next window's pictures cannot be this one's.
  void CloseWindow() {
    Output("xdotool mouseup 1");
    if (m_pWnd != nullptr && IsWindow(m_pWnd->GetHWND())) DestroyWindow(m_pWnd->GetHWND());
    delete m_pWnd;
    m_pWnd = nullptr;
    if (!m_id.empty()) {
      EXPECT_TRUE(PumpUntil([&] { return XGeometry(m_id).empty(); }, kWaitMs))
          << "window " << m_id << " stays";
    }
    m_id.clear();
  }
  // The skin's window, as the client creates it (a pop-up the skin resizes), centred, shown;
  // ready once the X server shows it where and as large as the window itself says it is.
  void Open(const wchar_t* pszSkin) {
    static int s_nOpened = 0;
    const std::string title = "ZQTest skin " + std::to_string(getpid()) + "-" + std::to_string(++s_nOpened);
    m_pWnd = new CSkinWnd(pszSkin);
    ASSERT_NE(m_pWnd->Create(nullptr, testtext::Wide(title).c_str(), WS_POPUP, 0, 0, 0, 1622, 901), nullptr);
    ASSERT_NE(m_pWnd->GetPaintManager().GetRoot(), nullptr);
    m_pWnd->CenterWindow();
    m_pWnd->ShowWindow();
    ASSERT_TRUE(PumpUntil([&] { return !(m_id = XWindowOfTitle(title)).empty(); }, kWaitMs))
        << "no window titled " << title;
    // The skin's size, which the window takes on creation, shown where the window says it is.
    const SIZE szSkin = m_pWnd->GetPaintManager().GetInitSize();
    const std::string strSkin = std::to_string(szSkin.cx) + "x" + std::to_string(szSkin.cy) + "+";
    std::string strOnScreen, strWindow;
    ASSERT_TRUE(PumpUntil(
        [&] {
          strOnScreen = XGeometry(m_id);
          strWindow = ClientGeometry(m_pWnd->GetHWND());
          return strOnScreen == strWindow && strWindow.rfind(strSkin, 0) == 0;
        },
        kWaitMs))
        << "on screen " << strOnScreen << ", the window says " << strWindow << ", the skin " << szSkin.cx
        << "x" << szSkin.cy;
    m_cx = szSkin.cx;
  }
  RECT RectOf(const wchar_t* pszName) {
    CControlUI* pControl = m_pWnd->GetPaintManager().FindControl(pszName);
    return pControl != nullptr ? pControl->GetPos() : RECT{0, 0, 0, 0};
  }
  POINT CentreOf(const RECT& rc) {
    return ScreenPointOf(m_pWnd->GetHWND(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
  // Waits until the window shows the image at rc.
  bool Shows(const RECT& rc, const SImage& image) {
    double dBest = 0;
    const bool bOk = PumpUntil(
        [&] {
          dBest = Match(CaptureWindow(m_id, m_cx), rc, image);
          return dBest >= 0.97;
        },
        kWaitMs);
    // A window that moved or grew after it opened shows as a poor match: say where it is.
    if (!bOk)
      ADD_FAILURE() << "best match " << dBest << "; on screen " << XGeometry(m_id) << ", the window says "
                    << ClientGeometry(m_pWnd->GetHWND());
    return bOk;
  }
  CSkinWnd* m_pWnd = nullptr;
  std::string m_id;
  int m_cx = 0;
};

struct SButtonCase {
  const wchar_t* pszSkin;
  const wchar_t* pszButton;
  const char* pszNormal;
  const char* pszHot;  // a button without a hot image shows its normal one
  const char* pszPushed;
};

TEST_F(SkinWindow, ButtonsShowTheirNormalHotAndPushedImagesAndClickByName) {
  const SButtonCase cases[] = {
      {L"login.xml", L"frame_homebtn", "imgs/1_n.png", "imgs/1_n.png", "imgs/1_d.png"},
      {L"login.xml", L"frame_closebtn", "imgs/7_n.png", "imgs/7_n.png", "imgs/7_d.png"},
      {L"msg.xml", L"closebtn", "sysbtn/btn_close_normal.png", "sysbtn/btn_close_highlight.png",
       "sysbtn/btn_close_down.png"},
  };
  for (const SButtonCase& c : cases) {
    SCOPED_TRACE(testing::Message() << testtext::Utf8(c.pszButton));
    Open(c.pszSkin);
    const RECT rc = RectOf(c.pszButton);
    ASSERT_GT(rc.right, rc.left);
    const SImage normal = LoadSkinImage(c.pszNormal);
    const SImage hot = LoadSkinImage(c.pszHot);
    const SImage pushed = LoadSkinImage(c.pszPushed);
    ASSERT_EQ(normal.cx, rc.right - rc.left);

    EXPECT_TRUE(Shows(rc, normal));
    Output(MoveTo(CentreOf(rc)));
    EXPECT_TRUE(Shows(rc, hot));
    Output("xdotool mousedown 1");
    EXPECT_TRUE(Shows(rc, pushed));
    // The pushed image really is another picture, so the match above says something.
    EXPECT_LT(Match(CaptureWindow(m_id, m_cx), rc, normal), 0.9);
    Output("xdotool mouseup 1");
    EXPECT_TRUE(PumpUntil([&] { return !m_pWnd->m_clicks.empty(); }));
    EXPECT_EQ(m_pWnd->m_clicks, (std::vector<std::wstring>{c.pszButton}));
    Output(MoveTo(POINT{5, 5}));
    CloseWindow();
  }
}

TEST_F(SkinWindow, EveryLoginButtonClicksWithItsName) {
  Open(L"login.xml");
  const wchar_t* const buttons[] = {L"frame_minbtn",  L"frame_closebtn",   L"frame_homebtn",
                                    L"frame_paybtn", L"frame_servicebtn", L"frame_bbsbtn"};
  for (const wchar_t* pszButton : buttons) {
    m_pWnd->m_clicks.clear();
    Output(MoveTo(CentreOf(RectOf(pszButton))) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return !m_pWnd->m_clicks.empty(); }));
    EXPECT_EQ(m_pWnd->m_clicks, (std::vector<std::wstring>{pszButton}));
  }
}

TEST_F(SkinWindow, TheCaptionAreaDragsTheWindowAndAButtonDoesNot) {
  Open(L"login.xml");
  HWND hWnd = m_pWnd->GetHWND();
  RECT rcBefore;
  GetWindowRect(hWnd, &rcBefore);
  auto Drag = [&](POINT from) {
    Output(MoveTo(from));
    Output("xdotool mousedown 1");
    PumpFor(150);
    for (int step = 1; step <= 5; ++step) {
      Output(MoveTo(POINT{from.x + step * 30, from.y + step * 18}));
      PumpFor(40);
    }
    Output("xdotool mouseup 1");
    PumpFor(300);
  };

  // On a button: a press, no drag.
  Drag(CentreOf(RectOf(L"frame_paybtn")));
  RECT rcAfterButton;
  GetWindowRect(hWnd, &rcAfterButton);
  EXPECT_EQ(rcAfterButton.left, rcBefore.left);
  EXPECT_EQ(rcAfterButton.top, rcBefore.top);

  // The band below the page area is plain background inside the caption.
  Drag(ScreenPointOf(hWnd, 700, 730));
  RECT rcAfter;
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowRect(hWnd, &rcAfter);
    return rcAfter.left != rcBefore.left;
  }));
  EXPECT_NEAR(rcAfter.left - rcBefore.left, 150, 4);
  EXPECT_NEAR(rcAfter.top - rcBefore.top, 90, 4);
  EXPECT_EQ(rcAfter.right - rcAfter.left, 1496);
}

// Whether a tooltip window is on screen: the desktop's tooltips are override-redirect windows
// of type _NET_WM_WINDOW_TYPE_TOOLTIP, mapped while they show.
bool ToolTipShown() {
  const std::string tree = Output("xwininfo -root -children");
  size_t at = 0;
  while ((at = tree.find("0x", at)) != std::string::npos) {
    const std::string id = tree.substr(at, tree.find(' ', at) - at);
    at += id.size();
    if (Output("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("TOOLTIP") == std::string::npos)
      continue;
    if (Output("xwininfo -id " + id).find("IsViewable") != std::string::npos) return true;
  }
  return false;
}

TEST_F(SkinWindow, AButtonsTooltipShowsWhileThePointerRestsOnItAndGoesWithIt) {
  Open(L"main.xml");
  const POINT ptCaption = CentreOf(RectOf(L"title"));
  Output(MoveTo(ptCaption));
  PumpFor(300);
  EXPECT_FALSE(ToolTipShown());
  Output(MoveTo(CentreOf(RectOf(L"hidebtn"))));
  EXPECT_TRUE(PumpUntil(ToolTipShown, 4000)) << "no tooltip over the hide button";
  // Off every control with a tooltip: it goes.
  Output(MoveTo(ScreenPointOf(m_pWnd->GetHWND(), 400, 300)));
  EXPECT_TRUE(PumpUntil([] { return !ToolTipShown(); }, 4000));
}

}  // namespace
