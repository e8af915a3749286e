// The login window with the real engine under a window manager: where and when its page shows,
// what the page's commands and navigations do, message 1000, pop-ups and link buttons, and
// the close question.
#include <functional>

#include "LoginWndTestSupport.h"
#include "app/BuiltinAddresses.h"
#include "app/ClientContext.h"
#include "bridge/BrowserWnd.h"
#include "support/CaseName.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "ui/MainWnd.h"
#include "ui/win32/WindowTestSupport.h"

using browsertest::FlushLoop;
using browsertest::Narrow;
using browsertest::PumpUntil;
using logintest::DesktopLaunches;
using logintest::LoginWindow;
using logintest::Seen;

namespace {

std::string Text(const DuiLib::CDuiString& str) { return testtext::Utf8(str.GetData()); }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Writes size, then position: edges 10, 20, 110, 70 give "100x50+10+20".
std::string Describe(const RECT& rc) {
  return std::to_string(rc.right - rc.left) + "x" + std::to_string(rc.bottom - rc.top) + "+" +
         std::to_string(rc.left) + "+" + std::to_string(rc.top);
}

TEST_F(LoginWindow, PageShowsOverItsAreaOnlyFromTheFirstLoadEndAndFollowsTheWindow) {
  // Holding the page back stretches the time between its request and its first load end, so that
  // the state in between can be checked.
  HoldLoginPage();
  OpenWindow(false);
  ASSERT_TRUE(PumpUntil([&] { return LoginPageRequests() > 0; }));
  // The page is asked for and not there yet: the loading label shows and nothing of the host
  // is on the screen, though the host is in its place already, drawn to unseen.
  RECT rcHost{};
  EXPECT_TRUE(PumpUntil([&] {
    return IsWindowVisible(HostWindow()) && GetWindowRect(HostWindow(), &rcHost) && SameRect(rcHost, ExpectedHostRect());
  })) << Describe(rcHost) << " instead of " << Describe(ExpectedHostRect());
  EXPECT_FALSE(Seen(HostWindow()));
  ReleaseLoginPage();
  ASSERT_TRUE(PumpUntil([&] { return !m_seen.loadEnds.empty(); }));
  // Uses what was noted at the load end itself; looking at the host now could not tell whether it
  // had come up too early.
  EXPECT_EQ(m_seen.nHostSeenAtFirstLoadEnd, 0);
  EXPECT_EQ(BrowserArea()->GetHostedWindow(), HostWindow());
  EXPECT_TRUE(Seen(HostWindow()));
  EXPECT_TRUE(PumpUntil([&] { return GetWindowRect(HostWindow(), &rcHost) && SameRect(rcHost, ExpectedHostRect()); }))
      << Describe(rcHost) << " instead of " << Describe(ExpectedHostRect());
  // The first seven characters are the size alone, without the position.
  EXPECT_EQ(Describe(ExpectedHostRect()).substr(0, 7), "664x412");

  // Moved by the window manager, as a player dragging it would.
  RECT rcLogin{};
  GetWindowRect(m_hLogin, &rcLogin);
  const RECT rcBefore = ExpectedHostRect();
  // The two offsets differ, so mixed-up axes would show.
  wintest::Output("xdotool windowmove " + wintest::XWindowOfClass("ZQGame_LoginWnd") + " " +
                  std::to_string(rcLogin.left + 37) + " " + std::to_string(rcLogin.top + 23));
  // The window manager moves the window in its own time, so the test first waits until the
  // expected rectangle has changed. Otherwise the host could be found matching the old place.
  ASSERT_TRUE(PumpUntil([&] { return !SameRect(ExpectedHostRect(), rcBefore); })) << "the window did not move";
  EXPECT_TRUE(PumpUntil([&] { return GetWindowRect(HostWindow(), &rcHost) && SameRect(rcHost, ExpectedHostRect()); }))
      << Describe(rcHost) << " instead of " << Describe(ExpectedHostRect());

  // Hidden with the window, and back with it.
  ShowWindow(m_hLogin, SW_HIDE);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(HostWindow()); }));
  ShowWindow(m_hLogin, SW_SHOW);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(HostWindow()) != FALSE; }));
}

TEST_F(LoginWindow, LoginSuccStoresItsValuesOnlyWithFourEntries) {
  OpenWindow();
  // The arguments of one call, and the three values the context must hold after it.
  struct SCase {
    const char* name;
    const char* pszCall;
    const char* pszArg1;
    const char* pszUid;
    const char* pszToken;
  };
  // In order: each case starts from what the ones before it left.
  const SCase cases[] = {
      {"four entries store all three", "'LoginSucc','first','10086','tok-1'", "first", "10086", "tok-1"},
      {"three entries store nothing", "'LoginSucc','x','20000'", "first", "10086", "tok-1"},
      {"five entries store nothing", "'LoginSucc','x','20000','tok-2','extra'", "first", "10086", "tok-1"},
      {"another letter case is no command", "'loginsucc','x','20000','tok-2'", "first", "10086", "tok-1"},
      {"an empty token keeps the one before", "'LoginSucc','second','10087',''", "second", "10087", "tok-1"},
  };
  CClientContext& context = *CClientContext::Instance();
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted before the call, so that WaitForMessage can tell the new message from earlier ones.
    // The wait matters most where nothing is stored: without it the unchanged values would be
    // compared before the message had been handled.
    const size_t nBefore = m_seen.messageFrames.size();
    RunInPage(std::string("JsCallWindowsClient(") + c.pszCall + ");");
    ASSERT_TRUE(WaitForMessage(nBefore));
    EXPECT_TRUE(m_seen.messageResults.back());
    EXPECT_EQ(Text(context.GetLoginArg1()), c.pszArg1);
    EXPECT_EQ(Text(context.GetUid()), c.pszUid);
    // In the last case 'second' and '10087' replace the earlier values while the empty token
    // leaves 'tok-1' standing, so a new uid sits beside the old token.
    EXPECT_EQ(Text(context.GetToken()), c.pszToken);
  }
  // Nothing else happens: no window change.
  EXPECT_TRUE(IsWindowVisible(m_hLogin));
  EXPECT_EQ(FindWindowW(L"ZQGame_MainWnd", nullptr), nullptr);
}

TEST_F(LoginWindow, LoginSuccFromAFrameOfAnotherHostIsIgnored) {
  OpenWindow();
  CClientContext& context = *CClientContext::Instance();
  // What follows the last colon of the test server's address is its port, so this is the same port
  // under another host name.
  const std::string strOther = "http://localhost:" + Url("").substr(Url("").rfind(':') + 1);
  size_t nBefore = m_seen.messageFrames.size();
  CallFromSubFrame(strOther, {"LoginSucc", "a", "666", "stolen"});
  ASSERT_TRUE(WaitForMessage(nBefore));
  // A search from position 0 that finds 0 means "starts with". It shows that the message really
  // came from the other host, so the empty values below are due to a refusal and not to a lost
  // call.
  EXPECT_EQ(m_seen.messageFrames.back().rfind(strOther + "/frame", 0), 0u) << m_seen.messageFrames.back();
  EXPECT_TRUE(m_seen.messageResults.back()) << "a bridge message is handled, though not acted on";
  EXPECT_EQ(Text(context.GetUid()), "");
  EXPECT_EQ(Text(context.GetToken()), "");

  // A sub-frame of the game's own host is the game's.
  nBefore = m_seen.messageFrames.size();
  CallFromSubFrame(Url(""), {"LoginSucc", "b", "777", "tok-sub"});
  ASSERT_TRUE(WaitForMessage(nBefore));
  EXPECT_NE(m_seen.messageFrames.back().find("(sub)"), std::string::npos) << m_seen.messageFrames.back();
  EXPECT_EQ(Text(context.GetUid()), "777");
  EXPECT_EQ(Text(context.GetToken()), "tok-sub");
}

// The play-entry switch: the login window hidden, a new main window shown maximised, the
// address kept for it; only for the prefix at the very start of a frame's address.
struct SPlayCase {
  const char* name;
  bool bSubFrame;
  const char* pszPath;  // "{prefix}" stands for the play-entry prefix
  bool bSwitches;
};

class LoginWindowPlayEntry : public LoginWindow, public ::testing::WithParamInterface<SPlayCase> {};

TEST_P(LoginWindowPlayEntry, SwitchesOnlyForThePrefixAtTheStart) {
  const SPlayCase& c = GetParam();
  OpenWindow();
  CClientContext& context = *CClientContext::Instance();
  const std::string strPrefix = Narrow(BuiltinAddress(EBuiltinAddress::PlayEntryPrefix).GetData());
  // The cases use paths on the test server, so the built-in prefix has to point there, or none of
  // them could trigger the switch.
  ASSERT_EQ(strPrefix, Url("/webgameapi/index/"));
  std::string strPath = c.pszPath;
  // 8 is the length of "{prefix}". "/other?next={prefix}" thus becomes an address that contains
  // the whole prefix, but only after its own start.
  if (const size_t at = strPath.find("{prefix}"); at != std::string::npos) strPath.replace(at, 8, strPrefix);
  const std::string strUrl = Url(strPath);

  const size_t nEnds = m_seen.loadEnds.size();
  if (c.bSubFrame) {
    RunInPage("var f = document.createElement('iframe'); f.src = '" + strUrl + "'; document.body.appendChild(f);");
  } else {
    RunInPage("location.href = '" + strUrl + "';");
  }
  HWND hMain = nullptr;
  if (!c.bSwitches) {
    // Load ends of sub-frames are noted with " (sub)" behind the address. The test waits for this
    // very page to finish, because the absence of a main window means nothing before that.
    const std::string strEnd = strUrl + (c.bSubFrame ? " (sub)" : "");
    ASSERT_TRUE(PumpUntil([&] {
      return m_seen.loadEnds.size() > nEnds && m_seen.loadEnds.back() == strEnd;
    })) << "the page did not load " << strEnd;
    EXPECT_TRUE(IsWindowVisible(m_hLogin));
    EXPECT_EQ(FindWindowW(L"ZQGame_MainWnd", nullptr), nullptr);
    EXPECT_EQ(Text(context.GetPlayUrl()), "");
    return;
  }
  ASSERT_TRUE(PumpUntil([&] { return (hMain = FindWindowW(L"ZQGame_MainWnd", nullptr)) != nullptr; }))
      << "no main window";
  // The whole address is kept, with its query, not just the prefix.
  EXPECT_EQ(Text(context.GetPlayUrl()), strUrl);
  EXPECT_FALSE(IsWindowVisible(m_hLogin));
  EXPECT_FALSE(IsWindowVisible(HostWindow())) << "the page hides with its window";
  // Awaited rather than checked at once, as the maximised state may arrive only while the loop
  // runs.
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(hMain) != FALSE; })) << "the main window is not maximised";
  wchar_t szTitle[64] = {};
  GetWindowTextW(hMain, szTitle, 64);
  EXPECT_EQ(testtext::Utf8(szTitle), "苍岚剑途");
}

// The last case differs from the prefix only in its capitals, so the comparison has to be
// case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    PlayEntry, LoginWindowPlayEntry,
    ::testing::Values(SPlayCase{"main frame at the prefix", false, "/webgameapi/index/?s=1", true},
                      SPlayCase{"sub-frame at the prefix", true, "/webgameapi/index/?s=2", true},
                      SPlayCase{"prefix later in the address", false, "/other?next={prefix}", false},
                      SPlayCase{"sub-frame with the prefix later", true, "/other?next={prefix}", false},
                      SPlayCase{"prefix in another letter case", false, "/WEBGAMEAPI/index/?s=0", false}),
    ByCaseName());

TEST_F(LoginWindow, MessageThousandReloadsThePage) {
  OpenWindow();
  // Both counts are taken before the message. A higher request count shows that the page was
  // fetched from the server again and not just shown from a cache.
  const size_t nRequests = LoginPageRequests();
  const size_t nEnds = m_seen.loadEnds.size();
  PostMessageW(m_hLogin, kLoginReturnMessage, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return m_seen.loadEnds.size() > nEnds; }));
  EXPECT_GT(LoginPageRequests(), nRequests);
  EXPECT_NE(m_seen.loadEnds.back().find("/client/index/qlzt/?from=1_33_0_0_2578_wdqlzt&filename=zqtest"),
            std::string::npos)
      << m_seen.loadEnds.back();
}

// Pop-ups go to the desktop only as web addresses; the recorder hears the web address last,
// so once it has been heard the local file would have been too.
TEST_F(LoginWindow, PopUpsOpenOnTheDesktopOnlyAsWebAddresses) {
  OpenWindow();
  CScratchFolder folder;
  folder.Write("secret.txt", "secret");
  RunInPage("window.open('file://" + (folder / "secret.txt") + "'); window.open('" + Url("/other?popup=1") + "');");
  ASSERT_TRUE(PumpUntil([] { return !DesktopLaunches().empty(); }));
  // Comparing the whole list also catches an extra launch, such as the local file's.
  EXPECT_EQ(DesktopLaunches(), std::vector<std::string>{Url("/other?popup=1")});
  EXPECT_EQ(m_seen.browser->GetMainFrame()->GetURL().ToString().find(Url("/client/index/qlzt/")), 0u)
      << "no pop-up browser, and the page stays";
}

TEST_F(LoginWindow, LinkButtonsCarryTheCredentialsOnceLoggedIn) {
  OpenWindow();
  // Nobody has logged in yet, so the first launch must be the plain pay address.
  ClickButton(L"frame_paybtn");
  // Each launch is awaited before the next click, because the handlers are separate processes and
  // could otherwise record out of order.
  ASSERT_TRUE(PumpUntil([] { return DesktopLaunches().size() == 1; }));
  const size_t nBefore = m_seen.messageFrames.size();
  RunInPage("JsCallWindowsClient('LoginSucc','first','10086','tok-1');");
  ASSERT_TRUE(WaitForMessage(nBefore));
  ClickButton(L"frame_paybtn");
  ASSERT_TRUE(PumpUntil([] { return DesktopLaunches().size() == 2; }));
  ClickButton(L"frame_homebtn");
  ASSERT_TRUE(PumpUntil([] { return DesktopLaunches().size() == 3; }));
  const std::string strPort = Url("").substr(Url("").rfind(':') + 1);
  // Once logged in, a button opens the token address, with its own target behind gourl. The pay
  // target is expected encoded, with "?" as %3F and "&" as %26 but "=" left alone; the home target
  // is expected as it stands.
  const std::string strLink = Url("/micro/token?uid=10086&token=tok-1&gourl=");
  EXPECT_EQ(DesktopLaunches(),
            (std::vector<std::string>{Url("/pay?appkey=k&x=1"),
                                      strLink + "http%3A%2F%2F127%2E0%2E0%2E1%3A" + strPort + "%2Fpay%3Fappkey=k%26x=1",
                                      strLink + Url("/home?a=1&b=2")}));
}

// The close question, answered from a timer: the message box runs a loop of its own.
struct SCloseCase {
  const char* name;
  bool bCloseButton;  // the skin's close button; else the system menu's close (Alt+F4)
  bool bYes;
};

// The timer callback is a plain function and cannot capture anything, so it shares these variables
// with the test that is running.
std::function<void(HWND)> s_onBoxShown;
UINT_PTR s_nBoxTimer = 0;
int s_nBoxes = 0;
std::string s_strBoxCaption;
std::string s_strBoxText;

// Runs every 50 ms from whichever loop is dispatching, which includes the message box's own, and
// does nothing until the box is there.
void WatchForBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND hBox = FindWindowExW(nullptr, nullptr, L"#32770", nullptr);
  // The X window must be on screen too, because the answer is a real mouse click and would miss a
  // box that is not yet mapped.
  if (!hBox || !IsWindowVisible(hBox) || wintest::XWindowOfClass("#32770").empty()) return;
  // Stopped before s_onBoxShown, which runs the loop again and could otherwise re-enter this
  // function.
  KillTimer(nullptr, s_nBoxTimer);
  wchar_t szText[128] = {};
  GetWindowTextW(hBox, szText, 128);
  s_strBoxCaption = testtext::Utf8(szText);
  // Emptied so that the caption cannot be taken for the text if the second read yields nothing.
  szText[0] = L'\0';
  GetWindowTextW(FindWindowExW(hBox, nullptr, L"Static", nullptr), szText, 128);
  s_strBoxText = testtext::Utf8(szText);
  s_onBoxShown(hBox);
  // Counted after the callback, whose second WM_CLOSE has been dispatched by then; a second
  // question would make this 2.
  s_nBoxes = 0;
  // Each search starts behind the box found last, and the first null ends the count.
  for (HWND h = nullptr; (h = FindWindowExW(nullptr, h, L"#32770", nullptr)) != nullptr;) ++s_nBoxes;
}

class LoginWindowClose : public LoginWindow, public ::testing::WithParamInterface<SCloseCase> {};

TEST_P(LoginWindowClose, AsksFirstAndEndsTheLoopOnlyOnYes) {
  const SCloseCase& c = GetParam();
  OpenWindow();
  // Both handles are taken now, because after a yes the windows are gone and IsWindow is asked
  // about these values.
  HWND hLogin = m_hLogin;
  HWND hHost = HostWindow();
  s_onBoxShown = [&](HWND hBox) {
    // A second close while the question is open asks nothing more.
    PostMessageW(hLogin, WM_CLOSE, 0, 0);
    FlushLoop();
    // The yes button is the first Button child and the no button the next one after it.
    HWND hYes = FindWindowExW(hBox, nullptr, L"Button", nullptr);
    HWND hNo = FindWindowExW(hBox, hYes, L"Button", nullptr);
    RECT rc{};
    GetWindowRect(c.bYes ? hYes : hNo, &rc);
    // Clicks the middle of the button: edges 100 and 180 give 140. The tool is started without
    // waiting, since this callback has to return before the box's loop can take the click.
    wintest::RunLater(wintest::MoveTo(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}) + " click 1");
  };
  s_nBoxes = 0;
  s_strBoxCaption.clear();
  s_strBoxText.clear();
  s_nBoxTimer = SetTimer(nullptr, 0, 50, WatchForBox);
  if (c.bCloseButton) {
    ClickButton(L"frame_closebtn");
  } else {
    // Posted, so the question opens when Pump dispatches the message, not inside this call.
    PostMessageW(m_hLogin, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  bool bQuit = false;
  // The window's end posts the quit message; this loop takes it off the queue itself.
  auto Pump = [&](const std::function<bool()>& done) {
    // The limit is checked between rounds only. While the box is open its own loop runs inside
    // DispatchMessageW, so done() may not be looked at again until the question has been answered.
    const DWORD dwStart = GetTickCount();
    while (!done()) {
      if (GetTickCount() - dwStart > 30000) return false;
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
          bQuit = true;
          // Noted and not dispatched; the inner loop goes on emptying the queue, so messages
          // behind the quit are still handled.
          continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      Sleep(2);
    }
    return true;
  };
  // WatchForBox fills the caption, so a non-empty one means that the question was seen.
  ASSERT_TRUE(Pump([] { return !s_strBoxCaption.empty(); })) << "no question";
  EXPECT_EQ(s_strBoxCaption, "苍岚剑途");
  EXPECT_EQ(s_strBoxText, "此操作将退出游戏，是否继续？");
  EXPECT_EQ(s_nBoxes, 1);
  // No box left means that the click has been taken; only then do the checks depend on the answer.
  ASSERT_TRUE(Pump([] { return FindWindowExW(nullptr, nullptr, L"#32770", nullptr) == nullptr; }));
  if (c.bYes) {
    EXPECT_TRUE(Pump([&] { return !IsWindow(hLogin); }));
    EXPECT_FALSE(IsWindow(hHost)) << "the host window ends with its owner";
    EXPECT_TRUE(Pump([&] { return bQuit; })) << "the message loop was not told to end";
    EXPECT_TRUE(m_seen.bDeleted);
  } else {
    // Handles whatever is still queued first, so that a close wrongly set off by a no would have
    // taken effect before the windows are checked.
    ASSERT_TRUE(FlushLoop());
    EXPECT_TRUE(IsWindow(hLogin));
    EXPECT_TRUE(IsWindowVisible(hLogin));
    EXPECT_TRUE(IsWindowVisible(hHost));
    EXPECT_FALSE(bQuit);
  }
  KillTimer(nullptr, s_nBoxTimer);
}

// Both ways of closing are paired with both answers, as each must lead to the same question.
INSTANTIATE_TEST_SUITE_P(
    Close, LoginWindowClose,
    ::testing::Values(SCloseCase{"close button answered no", true, false},
                      SCloseCase{"close button answered yes", true, true},
                      SCloseCase{"system close answered no", false, false},
                      SCloseCase{"system close answered yes", false, true}),
    ByCaseName());

}  // namespace
