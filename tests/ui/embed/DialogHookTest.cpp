// The script-dialog hook with real dialogs: the runtime's confirmation boxes of a page in a
// host window's browser are shown in Chinese, and nothing else is touched. A hook of the
// test's, installed before the host windows' (so it runs after theirs), sees each box as it
// is about to appear and answers it.
#include <cstdlib>
#include <string>

#include "EmbedTestSupport.h"
#include "bridge/DialogHook.h"
#include "support/WideText.h"
#include "win32/strings.h"
#include "ui/win32/WindowTestSupport.h"

using namespace embedtest;
using browsertest::EnsureRuntime;
using browsertest::FlushLoop;
using browsertest::PumpUntil;

namespace {

struct SSeenBox {
  int nSeen = 0;
  std::wstring strClass;
  std::wstring strTitle;
  std::wstring strText;
  std::wstring strButtons;  // the buttons' texts, each followed by "|"
  int nPress = IDCANCEL;
};
SSeenBox s_box;
HHOOK s_hObserver = nullptr;

std::wstring TextOf(HWND hWnd) {
  WCHAR szText[256] = {};
  GetWindowTextW(hWnd, szText, 256);
  return szText;
}

LRESULT CALLBACK ObserveAndAnswer(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_ACTIVATE) {
    auto hWnd = reinterpret_cast<HWND>(wParam);
    WCHAR szClass[64] = {};
    GetClassNameW(hWnd, szClass, 64);
    if (lstrcmpiW(szClass, L"#32770") == 0 && s_box.nSeen++ == 0) {
      s_box.strClass = szClass;
      s_box.strTitle = TextOf(hWnd);
      if (HWND hText = FindWindowExW(hWnd, nullptr, L"Static", nullptr)) s_box.strText = TextOf(hText);
      for (HWND hButton = FindWindowExW(hWnd, nullptr, L"Button", nullptr); hButton != nullptr;
           hButton = FindWindowExW(hWnd, hButton, L"Button", nullptr))
        s_box.strButtons += TextOf(hButton) + L"|";
      PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(s_box.nPress, BN_CLICKED), 0);
    }
  }
  return CallNextHookEx(s_hObserver, nCode, wParam, lParam);
}

std::string Utf8(const std::wstring& wide) { return browsertest::Narrow(wide); }

class DialogHook : public ::testing::Test {
 protected:
  void SetUp() override {
    s_box = SSeenBox{};
    s_hObserver = SetWindowsHookExW(WH_CBT, ObserveAndAnswer, nullptr, GetCurrentThreadId());
    ASSERT_NE(s_hObserver, nullptr);
  }
  void TearDown() override { UnhookWindowsHookEx(s_hObserver); }
};

// As in the program, the login window's and the main window's host windows both installed
// the hook on this thread; the page's own question stays as it was.
TEST_F(DialogHook, APagesConfirmGetsTheChineseTitleAndButtonsWithItsQuestion) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  COwnerWindow owner;
  auto pFirst = std::make_unique<COwnerWindow>(60, 60, 300, 200);
  SHost first;
  ASSERT_TRUE(CreateHost(first, pFirst->Get(), "<html></html>", SHostOptions()));
  SHost host;
  ASSERT_TRUE(OpenHost(host, owner.Get(), "<html><head><title>Ask</title></head></html>"));

  for (int nRound = 1; nRound <= 2; ++nRound) {
    SCOPED_TRACE(nRound == 1 ? "two host windows" : "the first one gone");
    s_box = SSeenBox{};
    s_box.nPress = nRound == 1 ? IDCANCEL : IDOK;
    const size_t nFrom = host.receiver.events.size();
    host.Browser()->GetMainFrame()->ExecuteJavaScript(
        "document.title = confirm('要继续吗? Go on?') ? 'yes' : 'no';", "", 1);
    ASSERT_TRUE(handlertest::WaitForOwner(host.receiver, nRound == 1 ? "Title no" : "Title yes", nFrom));
    EXPECT_EQ(s_box.nSeen, 1);
    EXPECT_EQ(Utf8(s_box.strTitle), "页面提示");
    EXPECT_EQ(Utf8(s_box.strText), "要继续吗? Go on?");
    EXPECT_EQ(Utf8(s_box.strButtons), "确定|取消|");
    // The host window that goes first removes the recorded hook; the other install stays.
    pFirst.reset();
    ASSERT_TRUE(first.bDeleted);
  }
}

TEST_F(DialogHook, TheLeaveOrReloadQuestionIsAskedInChinese) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  COwnerWindow owner;
  SHost host;
  // The engine asks before leaving only a page the person has used: a real click first.
  ASSERT_TRUE(OpenHost(host, owner.Get(),
                       "<html><head><title>Stay</title><script>"
                       "addEventListener('beforeunload', e => { e.preventDefault(); e.returnValue = 'stay'; });"
                       "addEventListener('mousedown', () => { document.title = 'used'; });"
                       "</script></head><body style='height:100%'>page</body></html>"));
  ASSERT_FALSE(wintest::WaitForXWindow("ZqEmbedTestOwner").empty());
  RECT rc{};
  GetWindowRect(host.BrowserHwnd(), &rc);
  wintest::Output(wintest::MoveTo(POINT{rc.left + 100, rc.top + 100}) + " click 1");
  ASSERT_TRUE(handlertest::WaitForOwner(host.receiver, "Title used"));

  s_box.nPress = IDCANCEL;  // stay
  host.pWnd->Reload(false);
  ASSERT_TRUE(PumpUntil([&] { return s_box.nSeen > 0; }));
  ASSERT_TRUE(FlushLoop());
  EXPECT_EQ(Utf8(s_box.strTitle), "页面提示");
  EXPECT_EQ(Utf8(s_box.strText), "确定要刷新或者离开当前页面吗？");
  EXPECT_EQ(Utf8(s_box.strButtons), "确定|取消|");
  EXPECT_EQ(host.receiver.Starting("LoadStart").size(), 1u);  // the page stayed
}

// The program's own boxes are "#32770" too: only the runtime's confirmation title is
// translated, and a window of another class with that title is left alone.
TEST_F(DialogHook, OnlyConfirmationBoxesOfTheDialogClassAreTranslated) {
  const char* pszDisplay = getenv("DISPLAY");
  if (pszDisplay == nullptr || *pszDisplay == '\0') GTEST_SKIP() << "needs a display";
  InstallDialogHook();
  struct SCase {
    const wchar_t* pszTitle;
    const char* pszShown;
    const char* pszButtons;
  };
  const SCase cases[] = {
      {L"苍岚剑途", "苍岚剑途", "OK|Cancel|"},
      {L"Confirm", "Confirm", "OK|Cancel|"},
      {L"javascript confirm - case", "javascript confirm - case", "OK|Cancel|"},
      {L"JavaScript Confirm - http://127.0.0.1/", "页面提示", "确定|取消|"},
  };
  for (const SCase& c : cases) {
    s_box = SSeenBox{};
    EXPECT_EQ(MessageBoxW(nullptr, L"Is it OK to leave/reload this page?", c.pszTitle, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(Utf8(s_box.strTitle), c.pszShown);
    EXPECT_EQ(Utf8(s_box.strButtons), c.pszButtons);
  }

  wintest::EnsureClass(L"ZQEmbedTest_NotADialog");
  HWND hWnd = CreateWindowExW(0, L"ZQEmbedTest_NotADialog", L"JavaScript Confirm - page", WS_OVERLAPPEDWINDOW,
                              100, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
  HWND hOk = CreateWindowExW(0, L"Button", L"OK", WS_CHILD | WS_VISIBLE, 10, 10, 80, 30, hWnd, nullptr, nullptr,
                             nullptr);
  ASSERT_NE(hOk, nullptr);
  for (int nCode : {HCBT_ACTIVATE, HCBT_SETFOCUS}) DialogHookProc(nCode, reinterpret_cast<WPARAM>(hWnd), 0);
  ShowWindow(hWnd, SW_SHOW);
  SetFocus(hWnd);
  EXPECT_EQ(Utf8(TextOf(hWnd)), "JavaScript Confirm - page");
  EXPECT_EQ(Utf8(TextOf(hOk)), "OK");
  DestroyWindow(hWnd);

  RemoveDialogHook();
  EXPECT_EQ(g_hDialogHook, nullptr);
  RemoveDialogHook();
  EXPECT_EQ(g_hDialogHook, nullptr);
  // Gone, it translates nothing more.
  s_box = SSeenBox{};
  MessageBoxW(nullptr, L"text", L"JavaScript Confirm - after", MB_OKCANCEL);
  EXPECT_EQ(Utf8(s_box.strTitle), "JavaScript Confirm - after");
}

}  // namespace
