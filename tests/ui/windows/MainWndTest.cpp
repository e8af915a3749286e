// The main game window on a real game page: its title bar, the timer, the boss key, the tray
// icon, the maximise and restore buttons, the settings menu and the close confirmation.
#include "MainWndTestSupport.h"

#include "bridge/BrowserWnd.h"
#include "net/Heartbeat.h"
#include "ui/win32/WindowTestSupport.h"
#include "win32/kernel.h"

using namespace mainwndtest;
using browsertest::PumpUntil;

namespace {

// The page's title in the title bar; the timer puts one space after whatever title is shown
// on each tick, and an empty title shows the product's name.
TEST_F(MainWndTest, TitleBarShowsThePageTitleAndEachTickAddsOneSpace) {
  const int nTicksBefore = g_nTimerTicks;
  ASSERT_TRUE(Open("150"));
  ASSERT_TRUE(PumpUntil([&] { return ControlText(L"title") == L"Game "; })) << ControlText(L"title");
  EXPECT_GT(g_nTimerTicks, nTicksBefore);
  EXPECT_EQ(std::wstring(m_pWnd->GetShownTitle().GetData()), L"Game");

  // The runtime reports no empty title of its own (it clears the title while a page loads),
  // so the window hears one here directly.
  m_pWnd->OnTitleChange(m_seen.browser, CefString(""));
  EXPECT_EQ(ControlText(L"title"), L"苍岚剑途");
  EXPECT_EQ(std::wstring(m_pWnd->GetShownTitle().GetData()), L"苍岚剑途");
  ASSERT_TRUE(PumpUntil([&] { return ControlText(L"title") == L"苍岚剑途 "; })) << ControlText(L"title");
  // A tick never piles spaces up: each one starts from the title itself.
  const int nTicks = g_nTimerTicks;
  ASSERT_TRUE(PumpUntil([&] { return g_nTimerTicks > nTicks + 1; }));
  EXPECT_EQ(ControlText(L"title"), L"苍岚剑途 ");
}

// Before the page has named any title, a tick replaces the skin's text with a single space.
TEST_F(MainWndTest, FirstTickBeforeAnyTitleLeavesASingleSpace) {
  CSilentServer silent;
  ASSERT_TRUE(silent.IsListening());
  CClientContext::Instance()->m_strPlayUrl = silent.Url("/game").c_str();
  ASSERT_TRUE(Open("100", false));
  EXPECT_EQ(ControlText(L"title"), L"苍岚剑途");  // the skin's own text
  ASSERT_TRUE(PumpUntil([&] { return ControlText(L"title") == L" "; })) << ControlText(L"title");
  EXPECT_TRUE(m_pWnd->GetShownTitle().IsEmpty());
}

// The timer drives the heartbeat: with a player logged in, a due tick reaches the heartbeat
// address with uid and MAC text, and the token stays out of it.
TEST_F(MainWndTest, TimerSendsTheHeartbeatWhileLoggedIn) {
  ASSERT_TRUE(Open("60"));
  // Not logged in: several due ticks pass without a request.
  const int nTicks = g_nTimerTicks;
  ASSERT_TRUE(PumpUntil([&] { return g_nTimerTicks >= nTicks + 11; }));
  ASSERT_TRUE(HeartbeatWaitIdle(5000));
  for (const SRecordedRequest& r : m_server.Requests()) EXPECT_NE(r.strPath, "/hb");

  CClientContext& context = *CClientContext::Instance();
  context.m_strUid = L"u7";
  context.SetToken(L"tok-secret");
  ASSERT_TRUE(PumpUntil([&] {
    for (const SRecordedRequest& r : m_server.Requests())
      if (r.strPath == "/hb") return true;
    return false;
  }));
  for (const SRecordedRequest& r : m_server.Requests()) {
    if (r.strPath != "/hb") continue;
    EXPECT_EQ(r.strTarget, "/hb?uid=u7&mac=00%3A1A%3A2B%3A3C%3A4D%3A5E&version=1.0.0.1");
  }
}

// Alt+Q is pressed for real while another program's window has the focus.
TEST_F(MainWndTest, BossKeyHidesAndShowsWhileAnotherWindowHasTheFocus) {
  ASSERT_TRUE(Open());
  wintest::EnsureClass(L"ZQTest_Other");
  HWND hOther = CreateWindowExW(0, L"ZQTest_Other", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
  const std::string strOther = wintest::WaitForXWindow("ZQTest_Other");
  ASSERT_FALSE(strOther.empty());
  wintest::Output("xdotool windowactivate --sync " + strOther);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == hOther; }));

  wintest::Output("xdotool key --clearmodifiers alt+q");
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_hWnd); }));
  EXPECT_EQ(g_bMainVisible, 0);
  EXPECT_FALSE(IsWindowVisible(m_pWnd->GetBrowserWnd()->GetHWND()));
  wintest::Output("xdotool key --clearmodifiers alt+q");
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(m_hWnd) != FALSE; }));
  EXPECT_EQ(g_bMainVisible, 1);
  // The game comes back with the window.
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(m_pWnd->GetBrowserWnd()->GetHWND()) != FALSE; }, 3000));
  DestroyWindow(hOther);

  // After the hide button, the boss key's next press shows the window.
  // The window the boss key brought back is mapped at its normal size first and maximised
  // again after that, and the skin lays its controls out for a new size only at the next
  // paint: a click in between misses the hide button. So the click waits until the window is
  // on screen over the work area, the layer knows it there, and the skin is laid out for it.
  // (Its frame extents stay from the first showing, so the window's being found says nothing.)
  const std::string strMain = wintest::WaitForXWindow("ZQGame_MainWnd");
  ASSERT_FALSE(strMain.empty());
  RECT rcWork{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0));
  const std::string strWork = std::to_string(rcWork.right - rcWork.left) + "x" +
                              std::to_string(rcWork.bottom - rcWork.top) + "+" + std::to_string(rcWork.left) +
                              "+" + std::to_string(rcWork.top);
  ASSERT_TRUE(PumpUntil([&] {
    return wintest::XGeometry(strMain) == strWork && wintest::ClientGeometry(m_hWnd) == strWork &&
           !m_pWnd->GetPaintManager().IsUpdateNeeded();
  })) << wintest::ClientGeometry(m_hWnd) << " on screen " << wintest::XGeometry(strMain) << ", work area "
       << strWork;
  Click(L"hidebtn");
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_hWnd); }));
  EXPECT_EQ(g_bMainVisible, 0);
  wintest::Output("xdotool key --clearmodifiers alt+q");
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(m_hWnd) != FALSE; }));
  EXPECT_EQ(g_bMainVisible, 1);
}

// A click on the tray icon arrives as its callback message with the button in lParam.
TEST_F(MainWndTest, TrayClickHidesShowsAndRestoresWithoutTheBossKeysFlag) {
  ASSERT_TRUE(Open());
  auto TrayClick = [&] { SendMessageW(m_hWnd, kMainTrayMessage, 0, WM_LBUTTONUP); };
  TrayClick();
  EXPECT_FALSE(IsWindowVisible(m_hWnd));
  TrayClick();
  EXPECT_TRUE(IsWindowVisible(m_hWnd));
  EXPECT_EQ(g_bMainVisible, 1);

  // A minimised window comes back restored.
  SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(m_hWnd) != FALSE; }));
  TrayClick();
  ASSERT_TRUE(PumpUntil([&] { return !IsIconic(m_hWnd) && IsWindowVisible(m_hWnd); }));

  // The boss key keeps its own idea: after the tray hid the window, its first press "hides"
  // the hidden window and the second shows it.
  TrayClick();
  ASSERT_FALSE(IsWindowVisible(m_hWnd));
  SendMessageW(m_hWnd, WM_HOTKEY, kBossKeyId, MAKELPARAM(MOD_ALT, 'Q'));
  EXPECT_FALSE(IsWindowVisible(m_hWnd));
  EXPECT_EQ(g_bMainVisible, 0);
  SendMessageW(m_hWnd, WM_HOTKEY, kBossKeyId, MAKELPARAM(MOD_ALT, 'Q'));
  EXPECT_TRUE(IsWindowVisible(m_hWnd));
  EXPECT_EQ(g_bMainVisible, 1);
}

TEST_F(MainWndTest, MaximiseAndRestoreButtonsSwapWithTheWindowsState) {
  ASSERT_TRUE(Open());
  ASSERT_FALSE(wintest::WaitForXWindow("ZQGame_MainWnd").empty());
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(m_hWnd) != FALSE; }));
  EXPECT_FALSE(Control(L"maxbtn")->IsVisible());
  EXPECT_TRUE(Control(L"restorebtn")->IsVisible());

  Click(L"restorebtn");
  ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(m_hWnd) && Control(L"maxbtn")->IsVisible(); }));
  EXPECT_FALSE(Control(L"restorebtn")->IsVisible());

  Click(L"maxbtn");
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(m_hWnd) && Control(L"restorebtn")->IsVisible(); }));
  EXPECT_FALSE(Control(L"maxbtn")->IsVisible());
}

// The settings menu opened and chosen with the mouse: its first item reloads the game.
TEST_F(MainWndTest, SettingsMenuRefreshReloadsTheGamePage) {
  ASSERT_TRUE(Open());
  ASSERT_FALSE(wintest::WaitForXWindow("ZQGame_MainWnd").empty());
  const size_t nStarts = m_seen.CountLoadStarts(Url("/game"));
  const size_t nRequests = m_server.RequestCount();
  // The menu opens at the button's bottom-left corner; its first item is just below.
  const RECT rc = Control(L"menubtn")->GetPos();
  const POINT corner = wintest::ScreenPointOf(m_hWnd, rc.left, rc.bottom);
  Click(L"menubtn");
  wintest::RunLater("sleep 0.6; " + wintest::MoveTo(POINT{corner.x + 30, corner.y + 12}) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return m_seen.CountLoadStarts(Url("/game")) > nStarts; }));
  // Past the cache: the page came from the server again.
  EXPECT_GT(m_server.RequestCount(), nRequests);
}

// "清理" asks first; only a yes marks the cache for cleaning at the next start.
TEST_F(MainWndTest, SettingsMenuCleanWritesClearCacheOnlyOnYes) {
  ASSERT_TRUE(Open());
  const std::string strConfig = m_folder / "Config.ini";
  {
    CBoxAnswerer answerer({L"&No"});
    SendMessageW(m_hWnd, WM_COMMAND, kMainMenuClean, 0);
    ASSERT_TRUE(PumpUntil([&] { return answerer.Done(); }));
    EXPECT_EQ(answerer.seen, std::vector<std::wstring>{L"苍岚剑途|是否清理游戏缓存？"});
  }
  EXPECT_EQ(CScratchFolder::ReadFile(strConfig), "");
  {
    CBoxAnswerer answerer({L"&Yes", L"OK"});
    SendMessageW(m_hWnd, WM_COMMAND, kMainMenuClean, 0);
    ASSERT_TRUE(PumpUntil([&] { return answerer.Done(); }));
    EXPECT_EQ(answerer.seen, (std::vector<std::wstring>{L"苍岚剑途|是否清理游戏缓存？",
                                                        L"|已执行清理过程,如有异常，请重新登录微端再试！"}));
  }
  wchar_t szValue[16] = {};
  GetPrivateProfileStringW(L"Common", L"ClearCache", L"", szValue, 16,
                           DuiLib::CDuiString(CClientContext::Instance()->m_strConfigPath).GetData());
  EXPECT_EQ(std::wstring(szValue), L"1");
  EXPECT_TRUE(IsWindow(m_hWnd));
}

// "全屏（F11）" puts the main window over the whole screen; F11 (the host window's hot key)
// brings it back.
TEST_F(MainWndTest, SettingsMenuFullScreenCoversTheScreenAndF11ComesBack) {
  ASSERT_TRUE(Open());
  ASSERT_FALSE(wintest::WaitForXWindow("ZQGame_MainWnd").empty());
  SendMessageW(m_hWnd, WM_COMMAND, kMainMenuFullScreen, 0);
  EXPECT_TRUE(m_pWnd->GetBrowserWnd()->IsFullScreen());
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_TRUE(PumpUntil([&] {
    RECT rc{};
    GetWindowRect(m_hWnd, &rc);
    return rc.left == 0 && rc.top == 0 && rc.right == cx && rc.bottom == cy;
  }));
  wintest::Output("xdotool key --clearmodifiers F11");
  ASSERT_TRUE(PumpUntil([&] { return !m_pWnd->GetBrowserWnd()->IsFullScreen(); }));
  EXPECT_TRUE(IsWindowVisible(m_hWnd));
}

// Every way of closing asks; no keeps the window, yes closes it and brings the login window
// back with message 1000.
TEST_F(MainWndTest, CloseAsksAndYesBringsTheLoginWindowBack) {
  ASSERT_TRUE(Open());
  ASSERT_FALSE(wintest::WaitForXWindow("ZQGame_MainWnd").empty());
  const std::wstring kQuestion = L"苍岚剑途|此操作将退出游戏，是否继续？";
  struct SCase {
    const char* pszHow;
    std::function<void()> close;
  };
  const SCase cases[] = {
      {"close button", [&] { Click(L"closebtn"); }},
      {"system close", [&] { PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"tray menu", [&] {
         // The one item of the menu, chosen with the keyboard.
         wintest::RunLater("sleep 0.6; xdotool key Down Return");
         PostMessageW(m_hWnd, kMainTrayMessage, 0, WM_RBUTTONUP);
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszHow);
    CBoxAnswerer answerer({L"&No"});
    c.close();
    ASSERT_TRUE(PumpUntil([&] { return answerer.Done(); }));
    EXPECT_EQ(answerer.seen, std::vector<std::wstring>{kQuestion});
    ASSERT_TRUE(browsertest::FlushLoop());
    EXPECT_TRUE(IsWindow(m_hWnd));
  }
  EXPECT_EQ(wintest::LastOf(m_hLogin, kLoginReturnMessage), nullptr);
  EXPECT_FALSE(IsWindowVisible(m_hLogin));

  CBoxAnswerer answerer({L"&Yes"});
  PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(m_hWnd); }));
  m_pWnd = nullptr;  // it deleted itself with its window
  ASSERT_TRUE(PumpUntil([&] { return wintest::LastOf(m_hLogin, kLoginReturnMessage) != nullptr; }));
  EXPECT_EQ(answerer.seen, std::vector<std::wstring>{kQuestion});
  const wintest::SRecorded* pReturn = wintest::LastOf(m_hLogin, kLoginReturnMessage);
  EXPECT_EQ(pReturn->wParam, 0u);
  EXPECT_EQ(pReturn->lParam, 0);
  EXPECT_TRUE(IsWindowVisible(m_hLogin));
}

}  // namespace
