// The main game window in play: opened by the play entry (also from a sub-frame, never from
// an address that only holds it), maximised; the heartbeat only once there is a token; the
// game's commands answered from the game's frames and ignored from another host's; pop-ups
// (credentials only for the game's own host) and the payment link; closing it brings the
// login window back with its page reloaded.
#include <gtest/gtest.h>

#include <algorithm>

#include "Escape.h"
#include "support/GameSession.h"
#include "support/Links.h"
#include "support/Wait.h"

namespace {

using namespace e2e;

// Short, so that many ticks pass while the test runs; a heartbeat goes out every fifth.
constexpr int kTimerMs = 100;
// The title label in the main skin's header (ui/skin/main.xml): after the 10-pixel inset, the
// 16-pixel logo and 3 pixels between them.
constexpr int kTitleLeft = 29, kTitleWidth = 300, kTitleHeight = 27;

class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "the program's windows need a display";
  }
  // Adds a sub-frame to a driven page.
  void AddFrame(const std::string& strPage, const std::string& strSrc) {
    m_session.Demo().Drive(strPage, "var f = document.createElement('iframe'); f.src = " + JsonQuote(strSrc) +
                                        "; document.body.appendChild(f);");
  }
  size_t Answers(const std::string& strCallback) {
    const SDemoSnapshot s = m_session.Demo().Snapshot();
    return std::count_if(s.answers.begin(), s.answers.end(),
                         [&](const SAnswerRecord& a) { return a.strCallback == strCallback; });
  }
  bool WaitForAnswers(const std::string& strCallback, size_t nCount) {
    return WaitUntil([&] { return Answers(strCallback) >= nCount; });
  }
  // A round trip through the bridge: once its answer is back, every command the page sent
  // before it has been handled (the bridge keeps their order).
  void RoundTrip() {
    const size_t n = Answers("ReturnProcessList");
    m_session.Demo().Drive("play", "window.JsCallWindowsClient('GetProcessList', 'sync');");
    ASSERT_TRUE(WaitForAnswers("ReturnProcessList", n + 1)) << m_session.Diagnostics();
  }
  CGameSession m_session;
};

TEST_F(MainWindow, PlayWithCommandsHeartbeatPopUpsAndTheWayBack) {
  ASSERT_TRUE(m_session.Start({.nTimerMs = kTimerMs})) << m_session.Diagnostics();
  const unsigned long nLogin = m_session.WaitForLoginWindow();
  ASSERT_NE(nLogin, 0u) << m_session.Diagnostics();
  ASSERT_TRUE(m_session.WaitForLoginPageLoads(1)) << m_session.Diagnostics();
  const std::string o = m_session.Demo().Origin();

  // An address that holds the play entry only after its start switches nothing.
  AddFrame("login", o + "/frame?cmd=&back=" + o + "/webgameapi/index/");
  ASSERT_TRUE(m_session.Demo().WaitForEvents("frame-call", "127.0.0.1", 1)) << m_session.Diagnostics();
  EXPECT_EQ(CXDisplay::Viewable(kMainClass), 0u) << "switched on an address that is not the play entry";

  // The play entry in a sub-frame switches, without any login: no token yet.
  AddFrame("login", o + "/webgameapi/index/?uid=&server=1");
  const unsigned long nMain = m_session.WaitForMainWindow();
  ASSERT_NE(nMain, 0u) << m_session.Diagnostics();
  EXPECT_TRUE(WaitUntil([&] { return CXDisplay::IsMaximized(nMain); })) << CXDisplay::WmState(nMain);
  EXPECT_TRUE(CXDisplay::WaitUntilNoneViewable(kLoginClass));
  ASSERT_TRUE(m_session.WaitForPlayPageLoads(1)) << m_session.Diagnostics();

  // Thirty timer periods on the page's own clock, six heartbeat turns: none without a token.
  m_session.Demo().Drive("play", "setTimeout(function () { zqDriveReport('waited', 'no token'); }, " +
                                     std::to_string(30 * kTimerMs) + ");");
  ASSERT_TRUE(m_session.Demo().WaitForEvents("waited", "no token", 1));
  EXPECT_TRUE(m_session.Demo().Snapshot().heartbeats.empty()) << "a heartbeat before any token";

  // The game's own token update starts it, at the configured address with the fixed query.
  m_session.Demo().Drive("play", "document.getElementById('btn-token').click();");
  ASSERT_TRUE(m_session.Demo().WaitFor([](const SDemoSnapshot& s) { return !s.heartbeats.empty(); }))
      << m_session.Diagnostics();
  const SHeartbeatRecord beat = m_session.Demo().Snapshot().heartbeats.front();
  EXPECT_EQ(beat.strVersion, "1.0.0.1");
  EXPECT_EQ(beat.strQuery.rfind("uid=&mac=", 0), 0u) << beat.strQuery;

  // Commands from the main frame are answered there.
  m_session.Demo().Drive("play", "document.getElementById('btn-mac').click();"
                                 " document.getElementById('btn-process').click();");
  ASSERT_TRUE(WaitForAnswers("ReturnMac", 1)) << m_session.Diagnostics();
  ASSERT_TRUE(WaitForAnswers("ReturnProcessList", 1)) << m_session.Diagnostics();
  {
    const SDemoSnapshot s = m_session.Demo().Snapshot();
    const auto list = std::find_if(s.answers.begin(), s.answers.end(),
                                   [](const SAnswerRecord& a) { return a.strCallback == "ReturnProcessList"; });
    EXPECT_EQ(list->strCommand, "GetProcessList");
    const std::string strFolder = m_session.Program().ProgramFolder().string() + "/";
    EXPECT_NE(std::find(list->folders.begin(), list->folders.end(), strFolder), list->folders.end())
        << "deciphered: " << list->strPlain;
    const auto mac = std::find_if(s.answers.begin(), s.answers.end(),
                                  [](const SAnswerRecord& a) { return a.strCallback == "ReturnMac"; });
    EXPECT_EQ(mac->strCommand, "GetMac");
  }

  // The same commands from a frame of another host reach the page's bridge ("ReceiveOk")
  // and are ignored; from a sub-frame of the game's host they are answered.
  const std::string strOther = m_session.Demo().OtherOrigin();
  AddFrame("play", strOther + "/frame?cmd=GetMac&arg=x");
  AddFrame("play", strOther + "/frame?cmd=PayUrl&arg=" + PercentEncode("http://elsewhere.example/pay"));
  ASSERT_TRUE(m_session.Demo().WaitForEvents("frame-call", "localhost GetMac ReceiveOk", 1))
      << m_session.Diagnostics();
  ASSERT_TRUE(m_session.Demo().WaitForEvents("frame-call", "localhost PayUrl ReceiveOk", 1));
  AddFrame("play", o + "/frame?cmd=GetMac&arg=sub");
  ASSERT_TRUE(WaitForAnswers("ReturnMac", 2)) << m_session.Diagnostics();
  RoundTrip();
  EXPECT_EQ(Answers("ReturnMac"), 2u) << "a command from another host was answered";

  // The page's title is drawn in the title bar's label, and follows the page. By now the
  // page's own title has long been drawn; nothing else changes it meanwhile. (An empty title
  // never comes this far: the engine reports none while a page has none.)
  {
    auto label = [&] { return CXDisplay::Pixels(nMain, kTitleLeft, 0, kTitleWidth, kTitleHeight); };
    auto setTitle = [&](const std::string& strTitle) {
      m_session.Demo().Drive("play", "document.title = " + JsonQuote(strTitle) + ";");
    };
    const std::string strPageTitle = label();
    setTitle("御剑集灵");
    EXPECT_TRUE(WaitUntil([&] { return label() != strPageTitle; })) << "the title did not follow the page";
    setTitle("苍岚剑途 - 游戏中");
    EXPECT_TRUE(WaitUntil([&] { return label() == strPageTitle; })) << "the page's own title did not come back";
  }

  // The payment link carries the game's payment address, not the other host's.
  size_t nUrls = m_session.Browser().Urls().size();
  m_session.ClickMainButton("paybtn");
  std::string strPay = m_session.NextBrowserUrl(nUrls);
  EXPECT_EQ(strPay.rfind(o + "/micro/token?uid=&token=", 0), 0u) << strPay;
  EXPECT_EQ(strPay.find("elsewhere"), std::string::npos) << strPay;
  m_session.Demo().Drive("play", "document.getElementById('btn-pay').click();");
  RoundTrip();
  nUrls = m_session.Browser().Urls().size();
  m_session.ClickMainButton("paybtn");
  strPay = m_session.NextBrowserUrl(nUrls);
  EXPECT_TRUE(IsEncoded(GoUrlRaw(strPay))) << strPay;
  EXPECT_EQ(GoUrl(strPay).rfind(o + "/?appkey=", 0), 0u) << strPay;
  EXPECT_NE(GoUrl(strPay).find("&from=game"), std::string::npos) << strPay;

  // Pop-ups: the game's own site as a credentialed link, another site plain, a file nowhere;
  // another site that names the game's host in its query is still another site.
  const std::string strFile = "file://" + (m_session.Program().Root() / "note.txt").string();
  CScratchFolder::WriteFile((m_session.Program().Root() / "note.txt").string(), "a local file");
  const std::string strInside = o + "/popup?from=play";
  const std::string strOutside = strOther + "/outside?from=play";
  const std::string strMention = strOther + "/outside?back=" + o;
  nUrls = m_session.Browser().Urls().size();
  m_session.Demo().Drive("play", "window.open(" + JsonQuote(strFile) + "); window.open(" + JsonQuote(strInside) +
                                     "); window.open(" + JsonQuote(strOutside) + "); window.open(" +
                                     JsonQuote(strMention) + ");");
  std::vector<std::string> urls = m_session.Browser().WaitForCount(nUrls + 3);
  ASSERT_EQ(urls.size(), nUrls + 3) << m_session.Diagnostics();
  EXPECT_EQ(urls[nUrls].rfind(o + "/micro/token?uid=&token=", 0), 0u) << urls[nUrls];
  EXPECT_EQ(GoUrl(urls[nUrls]), strInside) << urls[nUrls];
  EXPECT_TRUE(IsEncoded(GoUrlRaw(urls[nUrls]))) << urls[nUrls];
  EXPECT_EQ(urls[nUrls + 1], strOutside);
  EXPECT_EQ(urls[nUrls + 2], strMention) << "a site that only names the game's host got the token";

  // Closing: "no" keeps the game; "yes" brings the login window back with its page reloaded.
  m_session.ClickMainButton("closebtn");
  const unsigned long nBox = m_session.WaitForBox();
  ASSERT_NE(nBox, 0u) << m_session.Diagnostics();
  EXPECT_EQ(CXDisplay::Title(nBox), "苍岚剑途");
  ASSERT_TRUE(m_session.AnswerBox(false));
  EXPECT_TRUE(CXDisplay::Box(nMain).bViewable);
  m_session.ClickMainButton("closebtn");
  ASSERT_TRUE(m_session.AnswerBox(true)) << m_session.Diagnostics();
  EXPECT_TRUE(CXDisplay::WaitUntilNoneViewable(kMainClass));
  EXPECT_NE(m_session.WaitForLoginWindow(), 0u);
  ASSERT_TRUE(m_session.WaitForLoginPageLoads(2)) << "the login page did not reload";
  EXPECT_TRUE(m_session.Program().Running());

  // A real login this time: the next main window's heartbeat carries the player's uid.
  m_session.LogIn("云天河");
  ASSERT_NE(m_session.WaitForMainWindow(), 0u) << m_session.Diagnostics();
  ASSERT_TRUE(m_session.Demo().WaitFor([](const SDemoSnapshot& s) { return !s.logins.empty(); }));
  const std::string strUid = m_session.Demo().Snapshot().logins.front().strUid;
  EXPECT_TRUE(m_session.Demo().WaitFor([&](const SDemoSnapshot& s) {
    return std::any_of(s.heartbeats.begin(), s.heartbeats.end(),
                       [&](const SHeartbeatRecord& h) { return h.strUid == strUid; });
  })) << m_session.Diagnostics();

  // The game ran once in each main window and nowhere else: the login window's browser
  // never asked for the play entry, the sub-frame's included.
  ASSERT_TRUE(m_session.WaitForPlayPageLoads(2));
  EXPECT_EQ(m_session.Demo().CountEvents("ready", "play "), 2u) << m_session.Diagnostics();
  EXPECT_EQ(m_session.Demo().Snapshot().nPlayEntries, 2u) << m_session.Diagnostics();
}

}  // namespace
