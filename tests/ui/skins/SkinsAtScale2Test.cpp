// The client's four skins, from the skin archive linked in as into the client, on a screen of
// two pixels per point (GDK_SCALE=2): each window is twice its size in points, its text and
// frame lines are sharper than its 1x paint enlarged (the images drawn for the scale are
// taken from "name@2x.png"), and a click at a button's point position reaches that button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "app/SkinLoader.h"
#include "kit/UIContainer.h"
#include "kit/UIlib.h"
#include "kit/UIWindowImplBase.h"
#include "ui/kit/scale2/ScreenPixels.h"
#include "ui/win32/WindowTestSupport.h"
#include "win32/kernel.h"
#include "win32/strings.h"

using namespace scaletest;
using namespace wintest;
using DuiLib::CDuiString;

namespace {

// The Xvfb screen the tests run on, in device pixels; a window larger than it is measured on
// the part the screen shows.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

struct SSkinCase {
  const char* pszName;
  const wchar_t* pszFile;
  DWORD dwStyle;  // as the client creates the window
  SIZE szPoints;  // the skin's size (the browser host has none: the size it is created at)
  const wchar_t* pszText;  // a control showing text; null for a skin without any
  RECT rcLine;             // points across a frame line; empty for none
  const wchar_t* pszButton;  // a button to click; null for none
};

const SSkinCase kCases[] = {
    // login: the link buttons' lettering and the gold frame above the login page
    {"login", L"login.xml", WS_POPUP, {1496, 775}, L"frame_homebtn", {420, 250, 980, 262}, L"frame_homebtn"},
    // main: the title, and the gold line under the title band between it and the buttons
    {"main", L"main.xml", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, {800, 572}, L"title", {340, 21, 420, 31},
     L"paybtn"},
    // msg: the words and rim of 确定, the line under the title bar
    {"msg", L"XML_MSG", WS_POPUP, {400, 195}, L"confirm_btn", {60, 32, 340, 41}, L"confirm_btn"},
    // browser: one browser control, nothing of the kit's own to see
    {"browser", L"browser.xml", WS_POPUP, {664, 412}, nullptr, {}, nullptr},
};

// A failing case is told by its skin's name, not by its bytes.
void PrintTo(const SSkinCase& c, std::ostream* pOut) { *pOut << c.pszName; }

class CSkinWnd : public DuiLib::WindowImplBase {
 public:
  explicit CSkinWnd(const wchar_t* pszFile) : m_pszFile(pszFile) {}
  LPCTSTR GetWindowClassName() const override { return L"ZQSkinTest_Scale2"; }
  CDuiString GetSkinFile() override { return CDuiString(m_pszFile); }
  // The client's own tags, as empty places (the skin preview does the same).
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override {
    if (_wcsicmp(pstrClass, L"CefBrowser") == 0 || _wcsicmp(pstrClass, L"Wnd") == 0) return new DuiLib::CContainerUI();
    return nullptr;
  }
  void OnClick(DuiLib::TNotifyUI& msg) override { m_clicked.push_back(msg.pSender->GetName().GetData()); }
  std::vector<std::wstring> m_clicked;

 private:
  const wchar_t* m_pszFile;
};

// "<width>x<height>+<x>+<y>" as four numbers; false for anything else.
bool ParseGeometry(const std::string& text, RECT* pRect) {
  int cx = 0, cy = 0, x = 0, y = 0;
  if (std::sscanf(text.c_str(), "%dx%d+%d+%d", &cx, &cy, &x, &y) != 4) return false;
  *pRect = RECT{x, y, x + cx, y + cy};
  return true;
}

class SkinsAtScale2 : public ::testing::TestWithParam<SSkinCase> {
 protected:
  static void SetUpTestSuite() {
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LoadSkins();
  }
  static void TearDownTestSuite() { UnloadSkins(); }

  void SetUp() override {
    const char* pszScale = getenv("GDK_SCALE");
    if (!pszScale || std::string(pszScale) != "2") GTEST_SKIP() << "runs with GDK_SCALE=2 (set by CTest)";
    const SSkinCase& c = GetParam();
    m_pWnd = new CSkinWnd(c.pszFile);
    ASSERT_NE(m_pWnd->Create(nullptr, L"skin at scale 2", c.dwStyle, 0, 0, 0, c.szPoints.cx, c.szPoints.cy),
              nullptr);
    ASSERT_NE(m_pWnd->GetPaintManager().GetRoot(), nullptr) << "the skin was not built";
    m_pWnd->ShowWindow(true, false);
    m_id = WaitForXWindow("ZQSkinTest_Scale2");
    ASSERT_FALSE(m_id.empty());
  }
  void TearDown() override {
    if (m_pWnd && IsWindow(m_pWnd->GetHWND())) DestroyWindow(m_pWnd->GetHWND());
    delete m_pWnd;
  }
  RECT PosOf(const wchar_t* pszName) {
    DuiLib::CControlUI* pControl = m_pWnd->GetPaintManager().FindControl(pszName);
    return pControl ? pControl->GetPos() : RECT{};
  }

  CSkinWnd* m_pWnd = nullptr;
  std::string m_id;
};

TEST_P(SkinsAtScale2, IsTwiceTheSizeAndSharperThanItsOnePixelPaintEnlarged) {
  const SSkinCase& c = GetParam();
  RECT rcClient{};
  GetClientRect(m_pWnd->GetHWND(), &rcClient);
  EXPECT_EQ(rcClient.right, c.szPoints.cx);
  EXPECT_EQ(rcClient.bottom, c.szPoints.cy);
  // The X window, in device pixels, where it is on the screen.
  RECT rcDevice{};
  const std::string size = std::to_string(c.szPoints.cx * 2) + "x" + std::to_string(c.szPoints.cy * 2) + "+";
  ASSERT_TRUE(PumpUntil([&] { return XGeometry(m_id).rfind(size, 0) == 0; })) << XGeometry(m_id);
  ASSERT_TRUE(ParseGeometry(XGeometry(m_id), &rcDevice));
  if (!c.pszText) return;

  // What the screen shows of the window (all of it, or the part on a screen smaller than it),
  // once the paint is on it; the window's origin is on the screen.
  ASSERT_GE(rcDevice.left, 0);
  ASSERT_GE(rcDevice.top, 0);
  const int cx = std::min<int>(rcDevice.right, kScreenWidth) - rcDevice.left;
  const int cy = std::min<int>(rcDevice.bottom, kScreenHeight) - rcDevice.top;
  const std::string crop = std::to_string(cx) + "x" + std::to_string(cy) + "+" + std::to_string(rcDevice.left) +
                           "+" + std::to_string(rcDevice.top);
  const SImage painted = PaintedAt1x(m_pWnd->GetPaintManager(), c.szPoints.cx, c.szPoints.cy);
  ASSERT_EQ(painted.width, c.szPoints.cx);
  const SImage enlarged = Enlarged(painted);
  const RECT rcText = Doubled(PosOf(c.pszText));
  ASSERT_LT(rcText.right, cx);
  ASSERT_LT(rcText.bottom, cy);
  SImage screen;
  // The text's place is painted once the screen differs there from a blank window.
  ASSERT_TRUE(PumpUntil([&] {
    const std::string out =
        Output("import -window root -crop " + crop + " +repage -depth 8 rgb:-");
    if (out.size() != static_cast<size_t>(cx) * cy * 3) return false;
    screen = FromRgb(std::vector<unsigned char>(out.begin(), out.end()), cx, cy);
    return EdgeContrast(screen, rcText) > 0.5 * EdgeContrast(enlarged, rcText);
  }));

  const double textScreen = EdgeContrast(screen, rcText), textEnlarged = EdgeContrast(enlarged, rcText);
  EXPECT_GT(textEnlarged, 0.0);
  EXPECT_GT(textScreen, 1.3 * textEnlarged) << textScreen << " vs " << textEnlarged;

  const RECT rcLine = Doubled(c.rcLine);
  const double lineScreen = SteepestStep(screen, rcLine), lineEnlarged = SteepestStep(enlarged, rcLine);
  EXPECT_GT(lineScreen, 30.0);
  EXPECT_LT(lineEnlarged, 0.8 * lineScreen) << lineScreen << " vs " << lineEnlarged;
  // Drawn for the scale, the line steps from its background to its colour in one pixel, as
  // at 1x; an image enlarged by the kit spreads that step over two.
  const double lineAt1x = SteepestStep(painted, c.rcLine);
  EXPECT_GT(lineScreen, 0.85 * lineAt1x) << lineScreen << " vs " << lineAt1x << " at 1x";
  std::printf("%s: text edge contrast %.0f on screen, %.0f enlarged; steepest line step %.0f, %.0f (%.0f at 1x)\n",
              c.pszName, textScreen, textEnlarged, lineScreen, lineEnlarged, lineAt1x);
}

TEST_P(SkinsAtScale2, AClickAtAButtonsPointReachesThatButton) {
  const SSkinCase& c = GetParam();
  if (!c.pszButton) GTEST_SKIP() << c.pszName << " has no button of the kit's";
  const RECT rcButton = PosOf(c.pszButton);
  ASSERT_GT(rcButton.right, rcButton.left);
  POINT origin{0, 0};
  ClientToScreen(m_pWnd->GetHWND(), &origin);
  // The X server's pointer is in device pixels, twice the points the layer reports.
  const POINT device{(origin.x + (rcButton.left + rcButton.right) / 2) * 2,
                     (origin.y + (rcButton.top + rcButton.bottom) / 2) * 2};
  ASSERT_LT(device.x, kScreenWidth);
  ASSERT_LT(device.y, kScreenHeight);
  Output(MoveTo(device) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return !m_pWnd->m_clicked.empty(); }));
  EXPECT_EQ(m_pWnd->m_clicked.front(), c.pszButton);
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinsAtScale2, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SSkinCase>& info) { return std::string(info.param.pszName); });

}  // namespace
