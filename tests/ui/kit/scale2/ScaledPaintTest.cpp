// A kit window on a screen of two pixels per point (GDK_SCALE=2, as on a high-density screen
// or a Wayland desktop at scale 2 through XWayland): its layout stays in points, its pixels are
// painted at the screen's resolution (text and lines sharper than the 1x paint enlarged,
// images drawn for the scale taken from "name@2x.png"), and a click lands on the control at
// that point.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/UIlib.h"
#include "kit/UIWindowImplBase.h"
#include "support/ScratchFolder.h"
#include "ui/kit/scale2/ScreenPixels.h"
#include "ui/win32/WindowTestSupport.h"

using namespace scaletest;
using namespace wintest;
using DuiLib::CDuiString;

namespace {

const wchar_t kSkin[] =
    L"<Window size=\"200,120\">"
    L"<VerticalLayout bkcolor=\"#FF102030\">"
    L"<HorizontalLayout height=\"40\">"
    L"<Label name=\"text\" width=\"140\" text=\"苍岚剑途 Azure\" textcolor=\"#FFFFD700\" />"
    L"<Button name=\"button\" width=\"60\" bkcolor=\"#FF806040\" />"
    L"</HorizontalLayout>"
    L"<Control name=\"frame\" height=\"40\" bordersize=\"1\" bordercolor=\"#FFFFFFFF\" />"
    L"<HorizontalLayout height=\"40\">"
    L"<Control name=\"drawn\" width=\"40\" bkimage=\"file='imgs/drawn.png' corner='2,2,2,2'\" />"
    L"<Control name=\"plain\" width=\"40\" bkimage=\"file='imgs/plain.png'\" />"
    L"</HorizontalLayout>"
    L"</VerticalLayout></Window>";

class CScaledWnd : public DuiLib::WindowImplBase {
 public:
  LPCTSTR GetWindowClassName() const override { return L"ZQKitTest_Scaled"; }
  CDuiString GetSkinFile() override { return CDuiString(kSkin); }
  void OnClick(DuiLib::TNotifyUI& msg) override { m_clicked.push_back(msg.pSender->GetName().GetData()); }
  std::vector<std::wstring> m_clicked;
};

// A PNG of one colour.
void WritePng(const std::string& path, int size, double r, double g, double b) {
  cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* pCr = cairo_create(pSurface);
  cairo_set_source_rgb(pCr, r, g, b);
  cairo_paint(pCr);
  cairo_destroy(pCr);
  cairo_surface_write_to_png(pSurface, path.c_str());
  cairo_surface_destroy(pSurface);
}


class ScaledPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pszScale = getenv("GDK_SCALE");
    if (!pszScale || std::string(pszScale) != "2") GTEST_SKIP() << "runs with GDK_SCALE=2 (set by CTest)";
    ASSERT_TRUE(m_folder.Valid());
    std::filesystem::create_directories(m_folder.Path() / "imgs");
    // The drawn image's 2x copy has a colour of its own, so the screen tells which was used.
    WritePng(m_folder / "imgs/drawn.png", 8, 1.0, 0.0, 0.0);
    WritePng(m_folder / "imgs/drawn@2x.png", 16, 0.0, 1.0, 0.0);
    WritePng(m_folder / "imgs/plain.png", 4, 0.0, 0.0, 1.0);
    DuiLib::CPaintManagerUI::SetResourceType(DuiLib::UILIB_FILE);
    DuiLib::CPaintManagerUI::SetResourcePath(Wide(m_folder / "").c_str());
    ASSERT_NE(m_wnd.Create(nullptr, L"scaled", WS_POPUP, 0, 40, 40, 50, 50), nullptr);
    m_wnd.ShowWindow(true, false);
    m_id = WaitForXWindow("ZQKitTest_Scaled");
    ASSERT_FALSE(m_id.empty());
  }
  void TearDown() override {
    if (IsWindow(m_wnd.GetHWND())) DestroyWindow(m_wnd.GetHWND());
    DuiLib::CPaintManagerUI::SetResourcePath(L"");
  }
  static std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
  RECT PosOf(const wchar_t* pszName) { return m_wnd.GetPaintManager().FindControl(pszName)->GetPos(); }
  // The screen's pixels of the window once the images are on it.
  SImage Screen() {
    SImage image;
    PumpUntil([&] { return (image = Captured(m_id, 400, 240)).width == 400; });
    return image;
  }

  CScratchFolder m_folder;
  CScaledWnd m_wnd;
  std::string m_id;
};

TEST_F(ScaledPaint, LayoutStaysInPointsAndEveryPixelIsPaintedAtTheScreensResolution) {
  RECT rcClient{};
  GetClientRect(m_wnd.GetHWND(), &rcClient);
  EXPECT_EQ(rcClient.right, 200);
  EXPECT_EQ(rcClient.bottom, 120);
  ASSERT_TRUE(PumpUntil([&] { return XGeometry(m_id).rfind("400x240+", 0) == 0; })) << XGeometry(m_id);

  const RECT rcDrawn = PosOf(L"drawn"), rcPlain = PosOf(L"plain");
  SImage screen;
  ASSERT_TRUE(PumpUntil([&] {
    screen = Screen();
    return screen.width == 400 && screen.Rgb(rcPlain.left * 2 + 40, rcPlain.top * 2 + 40) == 0x0000FF;
  })) << std::hex << (screen.width ? screen.Rgb(rcPlain.left * 2 + 40, rcPlain.top * 2 + 40) : 0) << " at "
      << std::dec << rcPlain.left << "," << rcPlain.top << " size " << screen.width;
  // The image drawn for the scale, and the plain one enlarged where none was drawn.
  EXPECT_EQ(screen.Rgb(rcDrawn.left * 2 + 40, rcDrawn.top * 2 + 40), 0x00FF00u);
  EXPECT_EQ(screen.Rgb(rcDrawn.left * 2 + 1, rcDrawn.top * 2 + 1), 0x00FF00u);

  // The same layout painted at 1x and enlarged, against which the screen must be sharper.
  const SImage painted = PaintedAt1x(m_wnd.GetPaintManager(), 200, 120);
  ASSERT_EQ(painted.width, 200);
  const SImage enlarged = Enlarged(painted);

  const RECT rcText = Doubled(PosOf(L"text"));
  const double textScreen = EdgeContrast(screen, rcText), textEnlarged = EdgeContrast(enlarged, rcText);
  EXPECT_GT(textEnlarged, 0.0);  // the text is there in both
  EXPECT_GT(textScreen, 1.5 * textEnlarged) << textScreen << " vs " << textEnlarged;

  const RECT rcFrame = Doubled(PosOf(L"frame"));
  const RECT rcTopEdge{rcFrame.left + 20, rcFrame.top - 4, rcFrame.right - 20, rcFrame.top + 8};
  const double lineScreen = SteepestStep(screen, rcTopEdge), lineEnlarged = SteepestStep(enlarged, rcTopEdge);
  EXPECT_GT(lineScreen, 200.0);
  EXPECT_LT(lineEnlarged, 0.75 * lineScreen) << lineScreen << " vs " << lineEnlarged;
  // The frame line is one point: two pixels of white on the screen.
  const int x = (rcFrame.left + rcFrame.right) / 2;
  EXPECT_EQ(screen.Rgb(x, rcFrame.top), 0xFFFFFFu);
  EXPECT_EQ(screen.Rgb(x, rcFrame.top + 1), 0xFFFFFFu);
  EXPECT_NE(screen.Rgb(x, rcFrame.top + 2), 0xFFFFFFu);
}

TEST_F(ScaledPaint, AClickAtAButtonsPointReachesThatButton) {
  const RECT rcButton = PosOf(L"button");
  RECT rcWindow{};
  GetWindowRect(m_wnd.GetHWND(), &rcWindow);
  POINT origin{0, 0};
  ClientToScreen(m_wnd.GetHWND(), &origin);
  // The X server's pointer is in device pixels, twice the points the layer reports.
  const POINT device{(origin.x + (rcButton.left + rcButton.right) / 2) * 2,
                     (origin.y + (rcButton.top + rcButton.bottom) / 2) * 2};
  Output(MoveTo(device) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return !m_wnd.m_clicked.empty(); }));
  EXPECT_EQ(m_wnd.m_clicked.front(), L"button");
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, device.x / 2);
  EXPECT_EQ(cursor.y, device.y / 2);
}

}  // namespace
