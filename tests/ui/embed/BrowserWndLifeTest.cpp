// The host window's life: it cannot be closed on its own, it closes its browser on request and
// with its window, and the object goes with its native window.
#include <string>

#include "EmbedTestSupport.h"
#include "bridge/DialogHook.h"
#include "ui/win32/WindowTestSupport.h"

using namespace embedtest;
using browsertest::EnsureRuntime;
using browsertest::FlushLoop;
using browsertest::PumpUntil;

namespace {

size_t CountOf(const std::vector<WPARAM>& commands, WPARAM wCommand) {
  size_t n = 0;
  for (WPARAM w : commands) n += w == wCommand ? 1 : 0;
  return n;
}

TEST(BrowserWndLife, SystemMenuCloseAndAltF4LeaveTheHostWindow) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  COwnerWindow owner;
  SHost host;
  SHostOptions options;
  options.bChild = false;  // a pop-up of its own, as over the login window
  options.rc = RECT{300, 250, 700, 550};
  ASSERT_TRUE(OpenHost(host, owner.Get(), "<html><head><title>Stay</title></head></html>", options));

  host.pWnd->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(FlushLoop());
  EXPECT_TRUE(IsWindow(host.Hwnd()));

  const std::string id = wintest::WaitForXWindow("ZQGame_BrowserWnd");
  ASSERT_FALSE(id.empty());
  wintest::Output("xdotool windowactivate --sync " + id + " key --clearmodifiers alt+F4");
  ASSERT_TRUE(PumpUntil([&] { return host.Hwnd() == nullptr || CountOf(host.pWnd->sysCommands, SC_CLOSE) == 2; }));
  ASSERT_TRUE(FlushLoop());
  EXPECT_TRUE(IsWindow(host.Hwnd()));
  EXPECT_FALSE(host.bDeleted);
  EXPECT_TRUE(IsWindow(host.BrowserHwnd()));
}

TEST(BrowserWndLife, CloseBrowserClosesItAndLaterReloadsDoNothing) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  COwnerWindow owner;
  SHost host;
  ASSERT_TRUE(OpenHost(host, owner.Get(), "<html><head><title>Closing</title></head></html>"));
  CefRefPtr<CefBrowser> browser = host.Browser();
  HWND hBrowser = host.BrowserHwnd();
  ASSERT_TRUE(IsWindow(hBrowser));

  host.pWnd->CloseBrowser();
  EXPECT_EQ(host.pWnd->GetBrowserUI(), nullptr);
  // On the runtime's UI thread the browser's window goes at once, and the runtime has closed
  // the browser (it names no window after OnBeforeClose).
  EXPECT_FALSE(IsWindow(hBrowser));
  EXPECT_EQ(browser->GetHost()->GetWindowHandle(), nullptr);

  const size_t nHeard = host.receiver.events.size();
  host.pWnd->Reload(false);
  host.pWnd->Reload(true);
  host.pWnd->CloseBrowser();
  ASSERT_TRUE(FlushLoop());
  EXPECT_EQ(host.receiver.events.size(), nHeard);
  EXPECT_TRUE(IsWindow(host.Hwnd()));
}

// The host window goes with its owner: the browser is closed, the object deleted and the
// dialog hook it installed removed.
TEST(BrowserWndLife, TheObjectGoesWithItsWindowAndTakesTheBrowserAndHookAlong) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  auto pOwner = std::make_unique<COwnerWindow>();
  SHost host;
  ASSERT_TRUE(OpenHost(host, pOwner->Get(), "<html><head><title>Going</title></head></html>"));
  CefRefPtr<CefBrowser> browser = host.Browser();
  HWND hBrowser = host.BrowserHwnd();
  EXPECT_NE(g_hDialogHook, nullptr);

  pOwner.reset();
  EXPECT_TRUE(host.bDeleted);
  EXPECT_FALSE(IsWindow(hBrowser));
  EXPECT_EQ(browser->GetHost()->GetWindowHandle(), nullptr);
  EXPECT_EQ(g_hDialogHook, nullptr);
}

// Without the runtime no browser comes: an empty host window, which still lives and goes as
// one with a browser does (so this one runs without WebKit's web process, under the
// sanitizers too).
TEST(BrowserWndLife, WithoutTheRuntimeTheHostWindowIsEmptyAndGoesWithItsOwner) {
  const char* pszDisplay = getenv("DISPLAY");
  if (pszDisplay == nullptr || *pszDisplay == '\0') GTEST_SKIP() << "needs a display";
  auto pOwner = std::make_unique<COwnerWindow>();
  SHost host;
  SHostOptions options;
  options.bAllowFullScreen = true;
  ASSERT_TRUE(CreateHost(host, pOwner->Get(), "<html></html>", options));
  ASSERT_NE(host.pWnd->GetBrowserUI(), nullptr);
  host.pWnd->Hide();
  EXPECT_FALSE(IsWindowVisible(host.Hwnd()));
  host.pWnd->Show();
  EXPECT_TRUE(IsWindowVisible(host.Hwnd()));
  host.pWnd->Reload(true);
  host.pWnd->SetFullScreen(true);
  EXPECT_TRUE(host.pWnd->IsFullScreen());
  host.pWnd->SetFullScreen(false);
  pOwner.reset();
  EXPECT_TRUE(host.bDeleted);
  EXPECT_EQ(g_hDialogHook, nullptr);
}

}  // namespace
