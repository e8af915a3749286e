// The browser control in a real host window with the real engine: its browser's window is
// kept over the control's rectangle and follows its visibility, once the browser exists.
#include <string>

#include "EmbedTestSupport.h"

using namespace browsertest;
using namespace embedtest;

namespace {

TEST(BrowserControl, TheRelayoutAfterTheBrowserArrivesPutsItsWindowOverTheControl) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  COwnerWindow owner;
  SHost host;
  SHostOptions options;
  options.rc = RECT{0, 0, 520, 360};
  ASSERT_TRUE(CreateHost(host, owner.Get(), "<html><head><title>Placed</title></head></html>", options));
  CCefBrowserUI* pUI = host.pWnd->GetBrowserUI();
  ASSERT_NE(pUI, nullptr);
  // The browser is asked for, not there yet; the window was asked for at the control's
  // rectangle before any layout (all zero). The layout now has nothing to move.
  ASSERT_FALSE(pUI->GetBrowser());
  ASSERT_TRUE(host.pWnd->GetPaintManager().UpdateLayout());
  ASSERT_EQ(Text(pUI->GetPos()), "0,0,520,360");

  ASSERT_TRUE(PumpUntil([&] { return host.BrowserHwnd() != nullptr; }));
  HWND hBrowser = host.BrowserHwnd();
  WCHAR szClass[64] = {};
  GetClassNameW(hBrowser, szClass, 64);
  EXPECT_EQ(std::wstring(szClass), L"CefBrowserWindow");
  EXPECT_EQ(GetParent(hBrowser), host.Hwnd());
  // Only the layout that the delivery asks for can bring it over the whole host window.
  EXPECT_TRUE(PumpUntil([&] { return Text(PlaceOf(hBrowser)) == "0,0,520,360"; }))
      << Text(PlaceOf(hBrowser)) << " control " << Text(pUI->GetPos());
  EXPECT_EQ(Text(pUI->GetPos()), "0,0,520,360");
  EXPECT_TRUE(IsWindowVisible(hBrowser));
  EXPECT_TRUE(handlertest::WaitForOwner(host.receiver, "LoadEnd 200 " + host.strUrl));
}

// A host window with its browser in place over the whole host window.
class BrowserControlLive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
    SHostOptions options;
    options.rc = RECT{0, 0, 520, 360};
    ASSERT_TRUE(OpenHost(m_host, m_owner.Get(), "<html><head><title>Live</title></head></html>", options));
    m_pUI = m_host.pWnd->GetBrowserUI();
    m_hBrowser = m_host.BrowserHwnd();
    ASSERT_NE(m_hBrowser, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Text(PlaceOf(m_hBrowser)) == "0,0,520,360"; })) << Text(PlaceOf(m_hBrowser));
    ASSERT_TRUE(FlushLoop());
  }

  COwnerWindow m_owner;
  SHost m_host;
  CCefBrowserUI* m_pUI = nullptr;
  HWND m_hBrowser = nullptr;
};

TEST_F(BrowserControlLive, AnAllZeroRectangleLeavesTheWindowAndAnyOtherIsApplied) {
  struct SCase {
    RECT rc;
    const char* pszPlaced;
  };
  const SCase cases[] = {
      {RECT{10, 20, 310, 220}, "10,20,310,220"},
      {RECT{0, 0, 0, 0}, "10,20,310,220"},          // layout before there is room: stays
      {RECT{0, 0, 200, 100}, "0,0,200,100"},        // at the origin, but not all zero
      {RECT{40, 30, 40, 30}, "40,30,40,30"},        // empty, yet a place
      {RECT{0, 0, 0, 0}, "40,30,40,30"},
  };
  for (const SCase& c : cases) {
    m_pUI->SetPos(c.rc);
    EXPECT_TRUE(PumpUntil([&] { return Text(PlaceOf(m_hBrowser)) == c.pszPlaced; }, 5000))
        << "after " << Text(c.rc) << " the window is at " << Text(PlaceOf(m_hBrowser));
  }
}

TEST_F(BrowserControlLive, HidingTheControlHidesOnlyTheBrowsersWindow) {
  for (bool bInternal : {false, true}) {
    if (bInternal) {
      m_pUI->SetInternVisible(false);
    } else {
      m_pUI->SetVisible(false);
    }
    EXPECT_FALSE(IsWindowVisible(m_hBrowser)) << bInternal;
    EXPECT_TRUE(m_pUI->IsVisible()) << bInternal;
    if (bInternal) {
      m_pUI->SetInternVisible(true);
    } else {
      m_pUI->SetVisible(true);
    }
    EXPECT_TRUE(IsWindowVisible(m_hBrowser)) << bInternal;
  }
}

TEST(BrowserControl, AReloadBeforeTheBrowserExistsIsNotKept) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  COwnerWindow owner;
  SHost host;
  ASSERT_TRUE(CreateHost(host, owner.Get(), "<html><head><title>Once</title></head></html>"));
  ASSERT_FALSE(host.pWnd->GetBrowserUI()->GetBrowser());
  host.pWnd->Reload(false);
  host.pWnd->Reload(true);
  ASSERT_TRUE(handlertest::WaitForOwner(host.receiver, "LoadEnd 200 " + host.strUrl));
  // Had a reload been kept, the page would start again after its first load; the title set
  // now comes after anything such a reload would have brought.
  host.Browser()->GetMainFrame()->ExecuteJavaScript("document.title = 'after';", "", 1);
  ASSERT_TRUE(handlertest::WaitForOwner(host.receiver, "Title after"));
  EXPECT_EQ(host.receiver.Starting("LoadStart").size(), 1u);
  EXPECT_EQ(host.server.RequestCount(), 1u);

  // A reload once the browser is there is the browser's.
  host.pWnd->Reload(false);
  EXPECT_TRUE(handlertest::WaitForOwner(host.receiver, "LoadEnd 200 " + host.strUrl,
                                        static_cast<size_t>(host.receiver.IndexOf("Title after"))));
}

}  // namespace
