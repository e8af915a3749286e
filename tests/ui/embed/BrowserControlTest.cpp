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
  // The browser is asked for, not there yet: a resize now has nothing to move.
  ASSERT_FALSE(pUI->GetBrowser());
  pUI->SetPos(RECT{30, 40, 130, 140});

  ASSERT_TRUE(PumpUntil([&] { return host.BrowserHwnd() != nullptr; }));
  HWND hBrowser = host.BrowserHwnd();
  WCHAR szClass[64] = {};
  GetClassNameW(hBrowser, szClass, 64);
  EXPECT_EQ(std::wstring(szClass), L"CefBrowserWindow");
  EXPECT_EQ(GetParent(hBrowser), host.Hwnd());
  // The window was made at the rectangle the control had when it asked; the layout that the
  // delivery asked for brings it over the whole host window.
  EXPECT_TRUE(PumpUntil([&] { return Text(PlaceOf(hBrowser)) == "0,0,520,360"; }))
      << Text(PlaceOf(hBrowser)) << " control " << Text(pUI->GetPos());
  EXPECT_EQ(Text(pUI->GetPos()), "0,0,520,360");
  EXPECT_TRUE(IsWindowVisible(hBrowser));
  EXPECT_TRUE(handlertest::WaitForOwner(host.receiver, "LoadEnd 200 " + host.strUrl));
}

}  // namespace
