// What a kit window shows on screen is what the kit paints offscreen for the same skin, and a
// control changed between messages is repainted without anyone asking; the program's loop
// ends on the quit request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/UIlib.h"
#include "kit/UIWindowImplBase.h"
#include "ui/win32/WindowTestSupport.h"

using namespace wintest;
using DuiLib::CDuiString;

namespace {

const wchar_t kSkin[] =
    L"<Window size=\"240,160\">"
    L"<VerticalLayout bkcolor=\"#FF102030\">"
    L"<HorizontalLayout height=\"60\"><Control name=\"swatch\" width=\"80\" bkcolor=\"#FFC08040\" />"
    L"<Control bkcolor=\"#FF40C080\" /></HorizontalLayout>"
    L"<Control bordersize=\"2\" bordercolor=\"#FFFFFFFF\" />"
    L"</VerticalLayout></Window>";

constexpr UINT kRecolour = WM_USER + 11;

class CPaintWnd : public DuiLib::WindowImplBase {
 public:
  LPCTSTR GetWindowClassName() const override { return L"ZQKitTest_Paint"; }
  CDuiString GetSkinFile() override { return CDuiString(kSkin); }
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) override {
    bHandled = uMsg == kRecolour;
    if (bHandled) m_pm.FindControl(L"swatch")->SetBkColor(static_cast<DWORD>(wParam));
    return 0;
  }
};

// The window's pixels as the X server has them, RGB, row by row.
std::vector<unsigned char> Capture(const std::string& id) {
  const std::string out = Output("import -window " + id + " -depth 8 rgb:-");
  return std::vector<unsigned char>(out.begin(), out.end());
}

// The kit's offscreen paint of the same manager, as RGB.
std::vector<unsigned char> Offscreen(DuiLib::CPaintManagerUI& pm, int cx, int cy) {
  std::vector<unsigned char> bgra(static_cast<size_t>(cx * cy * 4));
  if (!pm.RenderTo(bgra.data(), cx, cy, cx * 4)) return {};
  std::vector<unsigned char> rgb;
  for (size_t i = 0; i < bgra.size(); i += 4) {
    rgb.push_back(bgra[i + 2]);
    rgb.push_back(bgra[i + 1]);
    rgb.push_back(bgra[i]);
  }
  return rgb;
}

class WindowPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(m_wnd.Create(nullptr, L"paint", WS_POPUP, 0, 60, 60, 50, 50), nullptr);
    m_wnd.ShowWindow(true, false);
    m_id = WaitForXWindow("ZQKitTest_Paint");
    ASSERT_FALSE(m_id.empty());
  }
  void TearDown() override {
    if (IsWindow(m_wnd.GetHWND())) DestroyWindow(m_wnd.GetHWND());
    PumpFor(30);
  }
  CPaintWnd m_wnd;
  std::string m_id;
};

TEST_F(WindowPaint, TheWindowShowsWhatTheKitPaintsOffscreen) {
  RECT rc;
  GetClientRect(m_wnd.GetHWND(), &rc);
  ASSERT_EQ(rc.right, 240);
  ASSERT_EQ(rc.bottom, 160);
  const std::vector<unsigned char> expected = Offscreen(m_wnd.GetPaintManager(), 240, 160);
  ASSERT_EQ(expected.size(), 240u * 160u * 3u);
  std::vector<unsigned char> shown;
  EXPECT_TRUE(PumpUntil([&] { return (shown = Capture(m_id)) == expected; }, 3000));
  ASSERT_EQ(shown.size(), expected.size());
}

TEST_F(WindowPaint, AControlChangedByAMessageIsRepaintedOnItsOwn) {
  PumpFor(200);
  PostMessageW(m_wnd.GetHWND(), kRecolour, 0xFF0000FF, 0);
  // The swatch's middle pixel (40, 30) turns blue once the window repainted it.
  auto SwatchIsBlue = [&] {
    const std::vector<unsigned char> shown = Capture(m_id);
    const size_t i = (30u * 240u + 40u) * 3u;
    return shown.size() == 240u * 160u * 3u && shown[i] == 0 && shown[i + 1] == 0 && shown[i + 2] == 255;
  };
  EXPECT_TRUE(PumpUntil(SwatchIsBlue, 3000));
}

// A window with a skin image, its images read from the skin folder of the sources.
class CImageWnd : public DuiLib::WindowImplBase {
 public:
  LPCTSTR GetWindowClassName() const override { return L"ZQKitTest_Image"; }
  CDuiString GetSkinFile() override {
    return CDuiString(L"<Window size=\"240,160\"><VerticalLayout bkcolor=\"#FF102030\">"
                      L"<Control bkimage=\"file='imgs/bg.png' corner='7,28,7,3'\" /></VerticalLayout></Window>");
  }
};

std::wstring SourceSkinFolder() {
  const std::string here = __FILE__;
  const std::string folder = here.substr(0, here.rfind('/')) + "/../../../ui/skin/";
  return std::wstring(folder.begin(), folder.end());
}

// Hiding a window lets its decoded images go; shown again, it paints them as before.
TEST(WindowImages, AWindowShownAgainAfterHidingPaintsItsImagesAsBefore) {
  const int nType = DuiLib::CPaintManagerUI::GetResourceType();
  const CDuiString strPath = DuiLib::CPaintManagerUI::GetResourcePath();
  DuiLib::CPaintManagerUI::SetResourceType(DuiLib::UILIB_FILE);
  DuiLib::CPaintManagerUI::SetResourcePath(SourceSkinFolder().c_str());
  {
    CImageWnd wnd;
    ASSERT_NE(wnd.Create(nullptr, L"image", WS_POPUP, 0, 60, 60, 50, 50), nullptr);
    wnd.ShowWindow(true, false);
    const std::string id = WaitForXWindow("ZQKitTest_Image");
    ASSERT_FALSE(id.empty());
    const std::vector<unsigned char> expected = Offscreen(wnd.GetPaintManager(), 240, 160);
    ASSERT_EQ(expected.size(), 240u * 160u * 3u);
    // The image is really there: its pixels differ from the plain background's.
    ASSERT_NE(expected[(80u * 240u + 120u) * 3u], 0x10);
    EXPECT_TRUE(PumpUntil([&] { return Capture(id) == expected; }, 3000));

    wnd.ShowWindow(false, false);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(wnd.GetHWND()); }, 3000));
    PumpFor(50);
    wnd.ShowWindow(true, false);
    std::vector<unsigned char> shown;
    EXPECT_TRUE(PumpUntil([&] { return (shown = Capture(id)) == expected; }, 3000));
    EXPECT_EQ(shown.size(), expected.size());
    DestroyWindow(wnd.GetHWND());
    PumpFor(30);
  }
  DuiLib::CPaintManagerUI::SetResourcePath(strPath);
  DuiLib::CPaintManagerUI::SetResourceType(nType);
}

TEST(MessageLoop, DispatchesWhatWasPostedAndReturnsOnQuit) {
  EnsureClass(L"ZQKitTest_Loop");
  Recorded().clear();
  HWND hWnd = CreateWindowExW(0, L"ZQKitTest_Loop", L"loop", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hWnd, nullptr);
  PostMessageW(hWnd, WM_USER + 3, 0, 0);
  PostQuitMessage(0);
  DuiLib::CPaintManagerUI::MessageLoop();
  EXPECT_EQ(CountOf(hWnd, WM_USER + 3), 1u);
  DestroyWindow(hWnd);
}

}  // namespace
