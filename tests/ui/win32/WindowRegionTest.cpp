// Window regions: what of a window the X server shows, where the pointer reaches it, and who
// owns a region once it is handed to a window.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "win32/gdi.h"

using namespace wintest;

namespace {

// The window's bounding shape as xwininfo reports it: "<w>x<h>+<x>+<y>", or "none".
std::string XShape(const std::string& id) {
  const std::string info = Output("xwininfo -shape -id " + id);
  const std::string field = "Window shape extents:";
  const size_t at = info.find(field);
  if (at == std::string::npos) return "none";
  // Text that does not parse leaves -1 in place, giving a string that matches no expected shape.
  int cx = -1, cy = -1, x = -1, y = -1;
  // The plus signs are matched literally and %d takes a sign of its own, so an offset printed as
  // "+-32768" reads as -32768.
  std::sscanf(info.c_str() + at + field.size(), " %dx%d+%d+%d", &cx, &cy, &x, &y);
  return std::to_string(cx) + "x" + std::to_string(cy) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

class WindowRegion : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorded().clear();
    Override() = nullptr;
    EnsureClass(L"ZQTest_Region");
    EnsureClass(L"ZQTest_RegionBelow");
  }
  void TearDown() override {
    // The upper window goes first. Where m_hBelow owns it, destroying the owner first would take
    // it along, and IsWindow would then skip it.
    for (HWND hWnd : {m_hWnd, m_hBelow})
      if (IsWindow(hWnd)) DestroyWindow(hWnd);
    PumpFor(50);
  }
  // A frameless window on the screen, with its X id.
  HWND Open(LPCWSTR pszClass, int x, int y, int cx, int cy, std::string* pId, HWND hOwner = nullptr) {
    HWND hWnd = CreateWindowExW(0, pszClass, L"region", WS_POPUP | WS_VISIBLE, x, y, cx, cy, hOwner, nullptr,
                                nullptr, nullptr);
    // Returns with *pId untouched, so the caller's id stays empty and its ASSERT on the id stops
    // the test.
    if (hWnd == nullptr) return nullptr;
    std::string instance;
    // The cast keeps one byte of each character, which is enough for the ASCII class names used
    // here.
    for (const wchar_t* p = pszClass; *p != L'\0'; ++p) instance += static_cast<char>(*p);
    *pId = WaitForXWindow(instance);
    return hWnd;
  }
  HWND m_hWnd = nullptr;
  HWND m_hBelow = nullptr;
  std::string m_id;
};

TEST_F(WindowRegion, TheRegionIsWhatTheScreenShowsAndItOutlastsHidingTheWindow) {
  m_hWnd = Open(L"ZQTest_Region", 200, 150, 300, 200, &m_id);
  ASSERT_FALSE(m_id.empty());
  ASSERT_EQ(XShape(m_id), "none");
  struct SCase {
    const char* name;
    bool bRegion;
    RECT corners;  // as given to CreateRectRgn
    const char* pszShape;
    int nKind;
  };
  // One window goes through the cases in order, so each starts from the shape the last one left.
  // Corners 50,40 and 10,10 are put in order, giving 50 - 10 = 40 by 40 - 10 = 30 at 10,10. X
  // keeps offsets in signed and sizes in unsigned 16 bits, so the huge region is cut to -32768 up
  // to 32767, which is 65535 wide. With no region set, GetWindowRgn answers RGN_ERROR.
  const SCase cases[] = {
      {"nothing of it", true, {0, 0, 0, 0}, "0x0+0+0", NULLREGION},
      {"a rectangle, corners given the wrong way round", true, {50, 40, 10, 10}, "40x30+10+10", SIMPLEREGION},
      {"more than X can name: cut, not wrapped round", true, {-100000, -100000, 100000, 100000},
       "65535x65535+-32768+-32768", SIMPLEREGION},
      {"all of it again", false, {0, 0, 0, 0}, "none", RGN_ERROR},
      {"nothing of it again", true, {0, 0, 0, 0}, "0x0+0+0", NULLREGION},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A null region takes the window's region away. A real one passes to the window when
    // SetWindowRgn succeeds, so it is made anew for each case and not deleted here.
    HRGN hRgn = c.bRegion ? CreateRectRgn(c.corners.left, c.corners.top, c.corners.right, c.corners.bottom) : nullptr;
    ASSERT_NE(SetWindowRgn(m_hWnd, hRgn, TRUE), 0);
    EXPECT_TRUE(PumpUntil([&] { return XShape(m_id) == c.pszShape; })) << XShape(m_id);
    // GetWindowRgn copies into a region that must already exist; the copy stays the test's to
    // delete.
    HRGN hCopy = CreateRectRgn(1, 1, 2, 2);
    EXPECT_EQ(GetWindowRgn(m_hWnd, hCopy), c.nKind);
    EXPECT_TRUE(DeleteObject(hCopy));

    ShowWindow(m_hWnd, SW_HIDE);
    // Waits until the window is really off the screen; showing it again too early would prove
    // nothing about the shape lasting.
    ASSERT_TRUE(PumpUntil([&] { return XWindowOfClass("ZQTest_Region").empty(); }));
    ShowWindow(m_hWnd, SW_SHOWNA);
    ASSERT_FALSE(WaitForXWindow("ZQTest_Region").empty());
    EXPECT_EQ(XShape(m_id), c.pszShape) << "after hiding and showing the window";
  }
}

TEST_F(WindowRegion, ClicksOutsideTheRegionReachTheWindowBelow) {
  std::string idBelow;
  m_hBelow = Open(L"ZQTest_RegionBelow", 200, 150, 400, 300, &idBelow);
  ASSERT_FALSE(idBelow.empty());
  // Owned, as a page's host window is: it stays above its owner when a click raises that.
  m_hWnd = Open(L"ZQTest_Region", 250, 200, 100, 100, &m_id, m_hBelow);
  ASSERT_FALSE(m_id.empty());
  // In turn: the whole window, nothing of it, the whole window again; which window the click
  // at the same point reached.
  struct SCase {
    const char* name;
    bool bEmpty;
    HWND hExpected;
  };
  // Built after both windows exist, because the entries copy their handles.
  const SCase cases[] = {
      {"no region", false, m_hWnd},
      {"an empty region", true, m_hBelow},
      {"the region taken away", false, m_hWnd},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(SetWindowRgn(m_hWnd, c.bEmpty ? CreateRectRgn(0, 0, 0, 0) : nullptr, FALSE), 0);
    ASSERT_TRUE(PumpUntil([&] { return XShape(m_id) == (c.bEmpty ? "0x0+0+0" : "none"); })) << XShape(m_id);
    // Drops the clicks of the case before, so the counts are those of this one click.
    Recorded().clear();
    // The point is 50,50 in the upper window, its middle, and 100,100 in the one below, so only
    // the region decides which gets it.
    Output("xdotool mousemove 300 250 click 1");
    // Waits for the release in either window, so a click that reaches the wrong one fails in the
    // counts below and not by running out of time.
    ASSERT_TRUE(PumpUntil([&] { return CountOf(m_hWnd, WM_LBUTTONUP) + CountOf(m_hBelow, WM_LBUTTONUP) > 0; }))
        << "the click went nowhere";
    EXPECT_EQ(CountOf(c.hExpected, WM_LBUTTONDOWN), 1u);
    EXPECT_EQ(CountOf(c.hExpected == m_hWnd ? m_hBelow : m_hWnd, WM_LBUTTONDOWN), 0u);
  }
}

TEST_F(WindowRegion, AWindowOwnsTheRegionItTookAndOnlyThat) {
  m_hWnd = CreateWindowExW(0, L"ZQTest_Region", L"region", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(m_hWnd, nullptr);

  HRGN hTaken = CreateRectRgn(0, 0, 10, 10);
  ASSERT_NE(SetWindowRgn(m_hWnd, hTaken, FALSE), 0);
  // After a successful SetWindowRgn the region belongs to the window, so the caller's attempt to
  // delete it must fail.
  EXPECT_FALSE(DeleteObject(hTaken)) << "the window's region was freed under it";

  // Refused: the caller keeps the region, and the window its own.
  HWND hChild = CreateWindowExW(0, L"ZQTest_Region", L"child", WS_CHILD, 0, 0, 10, 10, m_hWnd, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(hChild, nullptr);
  HWND hGone = CreateWindowExW(0, L"ZQTest_Region", L"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  DestroyWindow(hGone);
  HRGN hFreed = CreateRectRgn(0, 0, 1, 1);
  ASSERT_TRUE(DeleteObject(hFreed));
  EXPECT_FALSE(DeleteObject(hFreed)) << "freed twice";
  // A region handle that is already freed is refused, both as a new region and as the target of a
  // copy.
  EXPECT_EQ(SetWindowRgn(m_hWnd, hFreed, FALSE), 0);
  EXPECT_EQ(GetWindowRgn(m_hWnd, hFreed), RGN_ERROR);
  // Two windows that cannot take a region: a child, and one already destroyed. A return of 0 means
  // that ownership did not pass.
  for (HWND hRefusing : {hChild, hGone}) {
    HRGN hKept = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(SetWindowRgn(hRefusing, hKept, FALSE), 0);
    EXPECT_TRUE(DeleteObject(hKept)) << "a refused region is still the caller's";
  }
  HRGN hCopy = CreateRectRgn(0, 0, 0, 0);
  // The copy was made empty, so SIMPLEREGION must come from the rectangle the window took at the
  // start, untouched by the refused calls.
  EXPECT_EQ(GetWindowRgn(m_hWnd, hCopy), SIMPLEREGION) << "the window's region changed";
  EXPECT_TRUE(DeleteObject(hCopy));
  EXPECT_FALSE(DeleteObject(nullptr));
}

}  // namespace
