// Message boxes: answered with the mouse, the keyboard and the window manager, and seen by a
// CBT hook before they appear, as programs that translate their buttons need.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "support/WideText.h"

using namespace wintest;

namespace {

// What runs once the box is on screen: the message box runs its own loop, so the test acts
// from a timer procedure that loop dispatches.
std::function<void(HWND)> s_onShown;
UINT_PTR s_timer = 0;

void WatchForBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND hBox = FindWindowExW(nullptr, nullptr, L"#32770", nullptr);
  if (!hBox || !IsWindowVisible(hBox) || XWindowOfClass("#32770").empty()) return;
  KillTimer(nullptr, s_timer);
  Sleep(150);  // the window manager finishes framing and focusing it
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  s_onShown(hBox);
}

int AskWhileDoing(UINT uType, std::function<void(HWND)> onShown) {
  s_onShown = std::move(onShown);
  s_timer = SetTimer(nullptr, 0, 50, WatchForBox);
  return MessageBoxW(nullptr, L"Quit the game?", L"ZQ", uType);
}

void Click(HWND hButton) {
  RECT rc;
  GetWindowRect(hButton, &rc);
  POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  RunLater(MoveTo(centre) + " click 1");
}

HWND Button(HWND hBox, LPCWSTR pszText) { return FindWindowExW(hBox, nullptr, L"Button", pszText); }

TEST(MessageBox, AnswersAreTheButtonsPressed) {
  struct SCase {
    const char* how;
    UINT uType;
    std::function<void(HWND)> act;
    int expected;
  };
  const SCase cases[] = {
      {"click Yes", MB_YESNO | MB_ICONQUESTION, [](HWND h) { Click(Button(h, L"&Yes")); }, IDYES},
      {"click No", MB_YESNO, [](HWND h) { Click(Button(h, L"&No")); }, IDNO},
      {"Return on the second default", MB_YESNO | MB_DEFBUTTON2,
       [](HWND) { RunLater("xdotool key Return"); }, IDNO},
      {"Return on OK", MB_OKCANCEL, [](HWND) { RunLater("xdotool key Return"); }, IDOK},
      {"Escape with a Cancel", MB_OKCANCEL, [](HWND) { RunLater("xdotool key Escape"); }, IDCANCEL},
      {"window manager closes OK/Cancel", MB_OKCANCEL,
       [](HWND) { RunLater("xdotool key alt+F4"); }, IDCANCEL},
      {"window manager closes a lone OK", MB_OK, [](HWND) { RunLater("xdotool key alt+F4"); }, IDOK},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(AskWhileDoing(c.uType, c.act), c.expected) << c.how;
    EXPECT_EQ(FindWindowExW(nullptr, nullptr, L"#32770", nullptr), nullptr) << c.how;
  }
}

TEST(MessageBox, YesNoBoxCannotBeClosedByTheWindowManager) {
  int answer = AskWhileDoing(MB_YESNO, [](HWND h) {
    Output("xdotool key alt+F4");
    PumpFor(300);
    // Still there: only an answer ends it.
    if (IsWindow(h)) Click(Button(h, L"&No"));
  });
  EXPECT_EQ(answer, IDNO);
}

struct SHookSeen {
  HWND hActivated = nullptr;
  WCHAR className[32] = {};
  HWND hText = nullptr;
  HWND hYes = nullptr;
  bool bOnScreen = true;
};
SHookSeen s_seen;
HHOOK s_hook = nullptr;

LRESULT Translate(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_ACTIVATE && !s_seen.hActivated) {
    auto hWnd = reinterpret_cast<HWND>(wParam);
    GetClassNameW(hWnd, s_seen.className, 32);
    if (wcscmp(s_seen.className, L"#32770") == 0) {
      s_seen.hActivated = hWnd;
      s_seen.bOnScreen = !XWindowOfClass("#32770").empty();
      s_seen.hText = FindWindowExW(hWnd, nullptr, L"Static", nullptr);
      s_seen.hYes = FindWindowExW(hWnd, nullptr, L"Button", L"&Yes");
      SetWindowTextW(hWnd, L"提示");
      if (s_seen.hYes) SetWindowTextW(s_seen.hYes, L"是");
      HWND hNo = FindWindowExW(hWnd, nullptr, L"Button", L"&No");
      if (hNo) SetWindowTextW(hNo, L"否");
    }
  }
  return CallNextHookEx(s_hook, nCode, wParam, lParam);
}

TEST(MessageBox, CbtHookSeesTheBoxBeforeItShowsAndItsTextsChange) {
  s_seen = SHookSeen{};
  s_hook = SetWindowsHookExW(WH_CBT, Translate, nullptr, GetCurrentThreadId());
  ASSERT_NE(s_hook, nullptr);
  std::string title, text;
  int answer = AskWhileDoing(MB_YESNO, [&](HWND hBox) {
    title = Output("xprop -id " + XWindowOfClass("#32770") + " _NET_WM_NAME");
    WCHAR buffer[64];
    GetWindowTextW(s_seen.hText, buffer, 64);
    text = testtext::Utf8(buffer);
    Click(FindWindowExW(hBox, nullptr, L"Button", L"是"));
  });
  UnhookWindowsHookEx(s_hook);
  ASSERT_NE(s_seen.hActivated, nullptr);
  EXPECT_FALSE(s_seen.bOnScreen);  // the hook ran before the box reached the X server
  EXPECT_NE(s_seen.hText, nullptr);
  EXPECT_NE(s_seen.hYes, nullptr);
  EXPECT_EQ(text, "Quit the game?");
  EXPECT_NE(title.find("\"提示\""), std::string::npos) << title;
  EXPECT_EQ(answer, IDYES);  // the renamed button still answers Yes
  EXPECT_FALSE(IsWindow(s_seen.hActivated));
}

HWND s_blocked = nullptr;
LRESULT BlockFocus(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_SETFOCUS && reinterpret_cast<HWND>(wParam) == s_blocked) return 1;
  return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST(CbtHook, SetFocusHookCanRefuseAndUnhookedHooksStopRunning) {
  EnsureClass(L"ZQTest_Hook");
  HWND hWnd = CreateWindowExW(0, L"ZQTest_Hook", L"hook", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  s_blocked = hWnd;
  HHOOK hHook = SetWindowsHookExW(WH_CBT, BlockFocus, nullptr, 0);
  EXPECT_EQ(SetFocus(hWnd), nullptr);
  EXPECT_NE(GetFocus(), hWnd);
  EXPECT_TRUE(UnhookWindowsHookEx(hHook));
  EXPECT_FALSE(UnhookWindowsHookEx(hHook));
  SetFocus(hWnd);
  EXPECT_EQ(GetFocus(), hWnd);
  EXPECT_EQ(SetWindowsHookExW(2 /* WH_KEYBOARD */, BlockFocus, nullptr, 0), nullptr);
  DestroyWindow(hWnd);
  EXPECT_EQ(GetFocus(), nullptr);
}

// Two installs of one procedure that passes on with the one handle it recorded, as a program
// installing the same hook from two windows does, and a hook installed before them.
HHOOK s_recorded = nullptr;
std::vector<std::string> s_ran;
LRESULT PassOnRecorded(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_SETFOCUS) s_ran.push_back("shared");
  return CallNextHookEx(s_recorded, nCode, wParam, lParam);
}
LRESULT Oldest(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_SETFOCUS) s_ran.push_back("oldest");
  return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

TEST(CbtHook, EachHookRunsOnceWhateverHandleItPassesOnWith) {
  EnsureClass(L"ZQTest_Hook");
  HWND hFirst = CreateWindowExW(0, L"ZQTest_Hook", L"first", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
  HWND hSecond = CreateWindowExW(0, L"ZQTest_Hook", L"second", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
  HHOOK hOldest = SetWindowsHookExW(WH_CBT, Oldest, nullptr, 0);
  HHOOK hEarlier = SetWindowsHookExW(WH_CBT, PassOnRecorded, nullptr, 0);
  s_recorded = SetWindowsHookExW(WH_CBT, PassOnRecorded, nullptr, 0);
  s_ran.clear();
  SetFocus(hFirst);
  EXPECT_EQ(s_ran, (std::vector<std::string>{"shared", "shared", "oldest"}));

  // The recorded one goes and the record is cleared: the earlier install still passes on.
  UnhookWindowsHookEx(s_recorded);
  s_recorded = nullptr;
  s_ran.clear();
  SetFocus(hSecond);
  EXPECT_EQ(s_ran, (std::vector<std::string>{"shared", "oldest"}));

  UnhookWindowsHookEx(hEarlier);
  UnhookWindowsHookEx(hOldest);
  DestroyWindow(hFirst);
  DestroyWindow(hSecond);
}

}  // namespace
