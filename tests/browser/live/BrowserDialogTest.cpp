// A page's script dialogs are the runtime's own "#32770" boxes, seen by a CBT hook on the UI
// thread as any box of the program is, and the page gets the button pressed.
#include <cwchar>

#include "BrowserTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

// Lets a page call confirm twice and checks both the box that came up and the answer the page
// received. The test and the hook share s_box: the test resets it and picks the button before each
// script, then the hook records class, title and text and posts the press. The page turns the
// answer into its title, which reaches the test as a recorded client event.
struct SSeenBox {
  std::wstring strClass;
  std::wstring strTitle;
  std::wstring strText;
  int nPress = IDOK;  // the button the hook presses
};
SSeenBox s_box;
HHOOK s_hHook = nullptr;

LRESULT PressWhenShown(int nCode, WPARAM wParam, LPARAM lParam) {
  // An empty strClass means no box has been taken in this case yet; once it is filled, later
  // activations neither overwrite the record nor press again.
  if (nCode == HCBT_ACTIVATE && s_box.strClass.empty()) {
    auto hWnd = reinterpret_cast<HWND>(wParam);
    WCHAR buffer[256] = {};
    GetClassNameW(hWnd, buffer, 256);
    s_box.strClass = buffer;
    GetWindowTextW(hWnd, buffer, 256);
    s_box.strTitle = buffer;
    if (HWND hText = FindWindowExW(hWnd, nullptr, L"Static", nullptr)) {
      GetWindowTextW(hText, buffer, 256);
      s_box.strText = buffer;
    }
    // Posted, not sent: HCBT_ACTIVATE comes before the activation is finished, so the press waits
    // in the queue until the box's message loop takes it.
    PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(s_box.nPress, BN_CLICKED), 0);
  }
  return CallNextHookEx(s_hHook, nCode, wParam, lParam);
}

TEST(BrowserDialog, ConfirmIsTheRuntimesBoxAndThePageGetsTheAnswer) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  CefRefPtr<CRecordingClient> client = new CRecordingClient();
  SOpenPage page;
  ASSERT_TRUE(OpenPage(page, client.get(), "<html><head><title>Start</title></head></html>"));
  CefRefPtr<CefBrowser> browser = page.browser;

  s_hHook = SetWindowsHookExW(WH_CBT, PressWhenShown, nullptr, GetCurrentThreadId());
  ASSERT_NE(s_hHook, nullptr);
  struct SCase {
    int nPress;
    const char* pszTitle;
  };
  for (const SCase& c : {SCase{IDCANCEL, "Title no"}, SCase{IDOK, "Title yes"}}) {
    // Clearing strClass arms the hook again, and the button is set after the reset because the
    // reset puts IDOK back.
    s_box = SSeenBox{};
    s_box.nPress = c.nPress;
    const size_t nFrom = client->events.size();
    browser->GetMainFrame()->ExecuteJavaScript("document.title = confirm('Sure?') ? 'yes' : 'no';", "", 1);
    EXPECT_TRUE(WaitForEvent(client.get(), c.pszTitle, nFrom));
    EXPECT_EQ(s_box.strClass, L"#32770");
    EXPECT_NE(s_box.strTitle.find(L"JavaScript Confirm"), std::wstring::npos) << Narrow(s_box.strTitle);
    EXPECT_EQ(s_box.strText, L"Sure?");
  }
  UnhookWindowsHookEx(s_hHook);
  DestroyWindow(browser->GetHost()->GetWindowHandle());
}

}  // namespace
