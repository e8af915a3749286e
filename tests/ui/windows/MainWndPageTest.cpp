// The main game window and its page: the page's commands, from the game's frames and from a
// frame of another site; pop-ups and the link buttons, which go to the system browser; and
// "app:" addresses.
#include <algorithm>

#include "MainWndTestSupport.h"
#include "ui/CredentialedLink.h"
#include "ui/win32/WindowTestSupport.h"

using namespace mainwndtest;
using browsertest::PumpUntil;
using DuiLib::CDuiString;

namespace {

std::string Narrow(const CDuiString& str) { return CefString(str.GetData()).ToString(); }

const std::string kMac = CefString(kTestMac).ToString();
const std::string kList = CefString(kTestProcessList).ToString();

// From the game page and from its sub-frame on the same host alike: the values are stored,
// and the answers run in the main frame, whichever frame asked.
TEST_F(MainWndTest, CommandsFromTheGamesFramesAreActedOnAndAnsweredInTheMainFrame) {
  ASSERT_TRUE(Open());
  CefRefPtr<CefFrame> sub = FrameAt(Url("/child"));
  ASSERT_TRUE(sub);
  CClientContext& context = *CClientContext::Instance();
  struct SCase {
    const char* pszName;
    bool bFromSub;
    const char* pszScript;
    std::vector<std::string> heard;  // besides the call itself
    const char* pszPayUrl;           // what the context holds afterwards
    const char* pszToken;
  };
  const SCase cases[] = {
      {"GetMac from the main frame", false, "JsCallWindowsClient('GetMac', 'x');",
       {"jsCallMsg [answer|main|GetMac|" + kMac + "] from main"}, "http://pay.example/pay?appkey=k", ""},
      {"GetMac from the sub-frame", true, "JsCallWindowsClient('GetMac', 'y');",
       {"jsCallMsg [answer|main|GetMac|" + kMac + "] from main"}, "http://pay.example/pay?appkey=k", ""},
      {"GetProcessList from the sub-frame", true, "JsCallWindowsClient('GetProcessList', 'z');",
       {"jsCallMsg [answer|main|GetProcessList|" + kList + "] from main"}, "http://pay.example/pay?appkey=k", ""},
      {"PayUrl", false, "JsCallWindowsClient('PayUrl', 'http://pay.example/new?o=1');", {},
       "http://pay.example/new?o=1", ""},
      {"UpdateToken from the sub-frame", true, "JsCallWindowsClient('UpdateToken', 'tok-1');", {},
       "http://pay.example/new?o=1", "tok-1"},
      {"UpdateToken empty keeps the token", false, "JsCallWindowsClient('UpdateToken', '');", {},
       "http://pay.example/new?o=1", "tok-1"},
      {"PayUrl empty is stored", false, "JsCallWindowsClient('PayUrl', '');", {}, "", "tok-1"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    const size_t nFrom = m_seen.messages.size();
    ASSERT_TRUE(RunAndSettle(c.bFromSub ? sub : m_seen.browser->GetMainFrame(), c.pszScript));
    std::vector<std::string> heard = MessagesSince(nFrom);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front().substr(heard.front().rfind(" from ")), c.bFromSub ? " from sub" : " from main");
    heard.erase(heard.begin());
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(Narrow(context.m_strPayUrl), c.pszPayUrl);
    EXPECT_EQ(Narrow(context.m_strToken), c.pszToken);
  }
  for (const SHeardMessage& m : m_seen.messages) EXPECT_TRUE(m.bAnswer) << m.entries[0];
}

// A frame of another host (localhost beside 127.0.0.1) commands nothing: its calls still
// count as handled, but nothing is stored and nothing is answered anywhere.
TEST_F(MainWndTest, CommandsFromAFrameOfAnotherHostAreIgnored) {
  ASSERT_TRUE(Open());
  CefRefPtr<CefFrame> other = FrameAt(OtherHostUrl("/child"));
  ASSERT_TRUE(other);
  CClientContext& context = *CClientContext::Instance();
  context.SetToken(L"tok-own");
  const size_t nFrom = m_seen.messages.size();
  ASSERT_TRUE(RunAndSettle(other,
                           "JsCallWindowsClient('GetMac', 'x');"
                           "JsCallWindowsClient('GetProcessList', 'x');"
                           "JsCallWindowsClient('PayUrl', 'http://evil.example/pay');"
                           "JsCallWindowsClient('UpdateToken', 'tok-stolen');"));
  EXPECT_EQ(MessagesSince(nFrom), (std::vector<std::string>{
                                      "jsCallMsg [GetMac|x] from sub",
                                      "jsCallMsg [GetProcessList|x] from sub",
                                      "jsCallMsg [PayUrl|http://evil.example/pay] from sub",
                                      "jsCallMsg [UpdateToken|tok-stolen] from sub",
                                  }));
  for (size_t i = nFrom; i < m_seen.messages.size(); ++i) EXPECT_TRUE(m_seen.messages[i].bAnswer);
  EXPECT_EQ(Narrow(context.m_strPayUrl), "http://pay.example/pay?appkey=k");
  EXPECT_EQ(Narrow(context.m_strToken), "tok-own");
}

// A command is acted on only with exactly its own entry count and its exact name.
TEST_F(MainWndTest, WrongEntryCountsAndLetterCaseAreIgnored) {
  ASSERT_TRUE(Open());
  CClientContext& context = *CClientContext::Instance();
  const size_t nFrom = m_seen.messages.size();
  ASSERT_TRUE(RunAndSettle(m_seen.browser->GetMainFrame(),
                           "JsCallWindowsClient('GetMac', 'x', 'extra');"
                           "JsCallWindowsClient('getmac', 'x');"
                           "JsCallWindowsClient('GetProcessList', 'x', 'extra');"
                           "JsCallWindowsClient('PayUrl', 'http://pay.example/3', 'extra');"
                           "JsCallWindowsClient('UpdateToken', 'tok-3', 'extra');"
                           "JsCallWindowsClient('GetMac');"));
  // The call with the command alone never leaves the page; none of the others is answered.
  EXPECT_EQ(MessagesSince(nFrom), (std::vector<std::string>{
                                      "jsCallMsg [GetMac|x|extra] from main",
                                      "jsCallMsg [getmac|x] from main",
                                      "jsCallMsg [GetProcessList|x|extra] from main",
                                      "jsCallMsg [PayUrl|http://pay.example/3|extra] from main",
                                      "jsCallMsg [UpdateToken|tok-3|extra] from main",
                                  }));
  for (size_t i = nFrom; i < m_seen.messages.size(); ++i) EXPECT_TRUE(m_seen.messages[i].bAnswer);
  EXPECT_EQ(Narrow(context.m_strPayUrl), "http://pay.example/pay?appkey=k");
  EXPECT_TRUE(context.m_strToken.IsEmpty());
}

// Pop-ups never become browsers of the program: web addresses go to the system browser, the
// game's own ones as credentialed links once a player is logged in, and everything else
// nowhere.
TEST_F(MainWndTest, PopupsGoToTheSystemBrowserOnlyForWebAddresses) {
  ASSERT_TRUE(Open());
  const std::string strGame = "http://www.canglan.example/news?id=1";
  const std::string strGameAfterLogin = "http://www.canglan.example/news?id=2";
  CClientContext& context = *CClientContext::Instance();
  // Waits until the window was asked about the target (as the engine writes it).
  auto Popup = [&](const std::string& strTarget, const std::string& strAsked) {
    m_seen.browser->GetMainFrame()->ExecuteJavaScript("window.open('" + strTarget + "');", "", 1);
    return PumpUntil([&] { return std::count(m_seen.popups.begin(), m_seen.popups.end(), strAsked) > 0; });
  };
  // The ones that must go nowhere first: by the time the others have been heard, these would
  // have been too.
  for (const char* pszDropped : {"file:///etc/hostname", "ftp://files.canglan.example/x"})
    m_seen.browser->GetMainFrame()->ExecuteJavaScript(std::string("window.open('") + pszDropped + "');", "", 1);
  ASSERT_TRUE(Popup("http://news.example/a b", "http://news.example/a%20b"));
  ASSERT_TRUE(Popup(strGame, strGame));
  context.m_strUid = L"u7";
  context.SetToken(L"tok-7");
  ASSERT_TRUE(Popup(strGameAfterLogin, strGameAfterLogin));
  const std::string strLink =
      Narrow(BuildCredentialedLink(context, CefString(strGameAfterLogin).ToWString().c_str(), true));
  EXPECT_EQ(strLink.rfind("http://token.example/micro/token?uid=u7&token=tok-7&gourl=http%3A%2F%2F", 0), 0u)
      << strLink;

  ASSERT_TRUE(PumpUntil([&] { return DesktopRecord().size() >= 3; }));
  std::vector<std::string> record = DesktopRecord();
  std::sort(record.begin(), record.end());
  std::vector<std::string> expected = {"ARG http://news.example/a%20b", "ARG " + strGame, "ARG " + strLink};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(record, expected);
  EXPECT_TRUE(m_seen.bAllPopupsCancelled);
  // The dropped ones were asked about, and the window said no to them too.
  EXPECT_EQ(std::count(m_seen.popups.begin(), m_seen.popups.end(), "file:///etc/hostname"), 1);
  EXPECT_EQ(std::count(m_seen.popups.begin(), m_seen.popups.end(), "ftp://files.canglan.example/x"), 1);
}

// The link buttons: official site and daily gift with their address as it is, payment with
// its address percent-encoded; an emptied payment address gives an empty "gourl".
TEST_F(MainWndTest, LinkButtonsOpenCredentialedLinksOnceLoggedIn) {
  ASSERT_TRUE(Open());
  ASSERT_FALSE(wintest::WaitForXWindow("ZQGame_MainWnd").empty());
  CClientContext& context = *CClientContext::Instance();
  context.m_strUid = L"u7";
  context.SetToken(L"tok-7");
  const std::string strBase = "ARG http://token.example/micro/token?uid=u7&token=tok-7&gourl=";
  struct SCase {
    const wchar_t* pszButton;
    std::string strExpected;
  };
  const SCase cases[] = {
      {L"homebtn", strBase + "http://home.example/"},
      {L"bbsbtn", strBase + "http://forum.example/gift"},
      {L"paybtn", strBase + "http%3A%2F%2Fpay%2Eexample%2Fpay%3Fappkey=k"},
  };
  for (const SCase& c : cases) {
    const size_t nLines = DesktopRecord().size();
    Click(c.pszButton);
    ASSERT_TRUE(PumpUntil([&] { return DesktopRecord().size() > nLines; }));
    EXPECT_EQ(DesktopRecord().back(), c.strExpected);
  }
  ASSERT_TRUE(RunAndSettle(m_seen.browser->GetMainFrame(), "JsCallWindowsClient('PayUrl', '');"));
  const size_t nLines = DesktopRecord().size();
  Click(L"paybtn");
  ASSERT_TRUE(PumpUntil([&] { return DesktopRecord().size() > nLines; }));
  EXPECT_EQ(DesktopRecord().back(), strBase);
}

}  // namespace
