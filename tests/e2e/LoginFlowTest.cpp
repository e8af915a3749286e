// The login window as a player meets it: the login page placed over the skin only once it
// has loaded, and following the window; pop-ups handed to the system browser (never a file:
// address); the link buttons plain before login and credentialed after a complete
// "LoginSucc"; the close question answered both ways.
#include <gtest/gtest.h>

#include "Escape.h"
#include "support/GameSession.h"
#include "support/Links.h"
#include "support/Wait.h"

namespace {

using namespace e2e;

// The login skin's "browserwnd" area, in window pixels (ui/skin/login.xml).
constexpr int kPageLeft = 360, kPageTop = 259, kPageWidth = 664, kPageHeight = 412;
// The program's debug line when it shows the error page in place of a page whose web process
// ended again soon after its reload.
constexpr char kErrorPageLine[] = "the error page is shown";

class LoginFlow : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "the program's windows need a display";
  }
  CGameSession m_session;
};

bool PageCoversTheArea(unsigned long nLogin, unsigned long nPage) {
  const SWindowBox login = CXDisplay::Box(nLogin), page = CXDisplay::Box(nPage);
  return page.bViewable && page.nX == login.nX + kPageLeft && page.nY == login.nY + kPageTop &&
         page.nWidth == kPageWidth && page.nHeight == kPageHeight;
}

TEST_F(LoginFlow, PageCoversTheSkinOnlyAfterItsFirstLoadAndFollowsTheWindow) {
  ASSERT_TRUE(m_session.Start({.strGameName = "苍岚剑途&hold=first"})) << m_session.Diagnostics();
  const unsigned long nLogin = m_session.WaitForLoginWindow();
  ASSERT_NE(nLogin, 0u) << m_session.Diagnostics();
  // The page is being read, its load held open by the image the service keeps back.
  ASSERT_TRUE(m_session.Demo().WaitForEvents("hold", "first", 1)) << m_session.Diagnostics();
  EXPECT_EQ(CXDisplay::Viewable(kLoginPageClass), 0u) << "the page showed before its load ended";

  m_session.Demo().Release("first");
  ASSERT_TRUE(m_session.WaitForLoginPageLoads(1)) << m_session.Diagnostics();
  const unsigned long nPage = CXDisplay::WaitForViewable(kLoginPageClass);
  ASSERT_NE(nPage, 0u) << m_session.Diagnostics();
  EXPECT_TRUE(WaitUntil([&] { return PageCoversTheArea(nLogin, nPage); }))
      << "login " << CXDisplay::Box(nLogin).nX << "," << CXDisplay::Box(nLogin).nY << " page "
      << CXDisplay::Box(nPage).nX << "," << CXDisplay::Box(nPage).nY;

  const SWindowBox before = CXDisplay::Box(nLogin);
  CXDisplay::MoveWindow(nLogin, before.nX - 100, before.nY - 60);
  ASSERT_TRUE(WaitUntil([&] { return CXDisplay::Box(nLogin).nX != before.nX; }));
  EXPECT_TRUE(WaitUntil([&] { return PageCoversTheArea(nLogin, nPage); })) << "the page stayed behind";
}

TEST_F(LoginFlow, PopUpsGoToTheSystemBrowserAndFileAddressesNowhere) {
  ASSERT_TRUE(m_session.Start()) << m_session.Diagnostics();
  ASSERT_TRUE(m_session.WaitForLoginPageLoads(1)) << m_session.Diagnostics();
  const std::string strFile = "file://" + (m_session.Program().Root() / "note.txt").string();
  CScratchFolder::WriteFile((m_session.Program().Root() / "note.txt").string(), "a local file");
  const std::string strInside = m_session.Demo().Origin() + "/popup?from=login";
  const std::string strOutside = m_session.Demo().OtherOrigin() + "/outside?from=login";
  // The file first: were it handed on, it would be recorded before the two web pages.
  m_session.Demo().Drive("login", "window.open(" + JsonQuote(strFile) + "); window.open(" +
                                      JsonQuote(strInside) + "); window.open(" + JsonQuote(strOutside) + ");");
  const std::vector<std::string> urls = m_session.Browser().WaitForCount(2);
  EXPECT_EQ(urls, (std::vector<std::string>{strInside, strOutside})) << m_session.Diagnostics();
  // No browser window of the program's own came up for them.
  EXPECT_EQ(CXDisplay::FindByClass(kMainClass).size(), 0u);
}

// What a link button hands to the system browser: the plain target before a complete login,
// the credentialed link after. The payment target goes into "gourl" percent-encoded.
struct SLinkStep {
  const char* pszLabel;
  const char* pszLoginSucc;  // arguments of a LoginSucc the page sends first, "" for none
  const char* pszButton;
  bool bCredentialed;
  const char* pszUid;    // the uid and token the link must carry
  const char* pszToken;
};

TEST_F(LoginFlow, LinkButtonsCarryTheLoginOnlyAfterACompleteLoginSucc) {
  ASSERT_TRUE(m_session.Start()) << m_session.Diagnostics();
  ASSERT_TRUE(m_session.WaitForLoginPageLoads(1)) << m_session.Diagnostics();
  ASSERT_NE(m_session.WaitForLoginWindow(), 0u);
  const std::string o = m_session.Demo().Origin();
  const SLinkStep steps[] = {
      {"home before login", "", "frame_homebtn", false, "", ""},
      {"payment before login", "", "frame_paybtn", false, "", ""},
      {"three entries store nothing", "'acct', 'u-3'", "frame_servicebtn", false, "", ""},
      {"five entries store nothing", "'acct', 'u-5', 't-5', 'extra'", "frame_bbsbtn", false, "", ""},
      {"a complete login", "'acct', 'u-1', 't-1'", "frame_homebtn", true, "u-1", "t-1"},
      {"payment after login", "", "frame_paybtn", true, "u-1", "t-1"},
      {"an empty token keeps the old one", "'acct', 'u-2', ''", "frame_servicebtn", true, "u-2", "t-1"},
      {"forum after login", "", "frame_bbsbtn", true, "u-2", "t-1"},
  };
  std::string strPlainPay;
  for (const SLinkStep& step : steps) {
    SCOPED_TRACE(step.pszLabel);
    if (*step.pszLoginSucc) {
      // Sent, then followed by an event: the command has reached the client before the click.
      m_session.Demo().Drive("login", std::string("window.JsCallWindowsClient('LoginSucc', ") +
                                          step.pszLoginSucc + "); zqDriveReport('sent', " +
                                          JsonQuote(step.pszLabel) + ");");
      ASSERT_TRUE(m_session.Demo().WaitForEvents("sent", step.pszLabel, 1));
    }
    const size_t nBefore = m_session.Browser().Urls().size();
    m_session.ClickLoginButton(step.pszButton);
    const std::string strUrl = m_session.NextBrowserUrl(nBefore);
    ASSERT_FALSE(strUrl.empty()) << m_session.Diagnostics();
    const std::string strButton = step.pszButton;
    if (!step.bCredentialed) {
      EXPECT_EQ(strUrl.find("/micro/token"), std::string::npos) << strUrl;
      if (strButton == "frame_paybtn") strPlainPay = strUrl;
      continue;
    }
    const std::string strHead =
        o + "/micro/token?uid=" + step.pszUid + "&token=" + step.pszToken + "&gourl=";
    ASSERT_EQ(strUrl.rfind(strHead, 0), 0u) << strUrl;
    const std::string strGoUrl = strUrl.substr(strHead.size());
    if (strButton == "frame_paybtn") {
      EXPECT_TRUE(IsEncoded(strGoUrl)) << strUrl;
      EXPECT_EQ(GoUrl(strUrl), strPlainPay) << strUrl;
    } else if (strButton == "frame_homebtn") {
      EXPECT_EQ(strGoUrl, o + "/") << "the official site goes in as it is";
    } else {
      EXPECT_EQ(strGoUrl.rfind(o + "/", 0), 0u) << "not encoded: " << strUrl;
    }
  }
  EXPECT_EQ(strPlainPay.rfind(o + "/?appkey=", 0), 0u) << strPlainPay;
}

// The login window has no refresh: the page must come back by itself, and a page that keeps
// ending its process soon after gives the error page rather than reloading for ever.
TEST_F(LoginFlow, AKilledWebProcessBringsThePageBackAndASecondSoonAfterTheErrorPage) {
  // A window far longer than the test, so the second kill is surely within it.
  ASSERT_TRUE(m_session.Start({.bDebugOutput = true, .extraEnv = {"ZQGAME_RECOVERY_MS=60000"}}))
      << m_session.Diagnostics();
  ASSERT_TRUE(m_session.WaitForLoginPageLoads(1)) << m_session.Diagnostics();
  ASSERT_TRUE(m_session.KillWebProcesses()) << m_session.Diagnostics();
  ASSERT_TRUE(m_session.WaitForLoginPageLoads(2)) << "the page did not come back\n" << m_session.Diagnostics();
  // The page is live again: the service's script runs in it.
  m_session.Demo().Drive("login", "zqDriveReport('alive', 'after the kill');");
  ASSERT_TRUE(m_session.Demo().WaitForEvents("alive", "after the kill", 1)) << m_session.Diagnostics();

  ASSERT_TRUE(m_session.KillWebProcesses()) << m_session.Diagnostics();
  EXPECT_TRUE(WaitUntil([&] { return m_session.CountOutputLines(kErrorPageLine) == 1; }))
      << m_session.Diagnostics();
  EXPECT_EQ(m_session.Demo().CountEvents("ready", "login "), 2u) << "the page was loaded again";
  EXPECT_TRUE(m_session.Program().Running());
}

TEST_F(LoginFlow, CloseQuestionKeepsTheProgramOnNoAndEndsItWithZeroOnYes) {
  ASSERT_TRUE(m_session.Start()) << m_session.Diagnostics();
  const unsigned long nLogin = m_session.WaitForLoginWindow();
  ASSERT_NE(nLogin, 0u) << m_session.Diagnostics();
  ASSERT_TRUE(m_session.WaitForLoginPageLoads(1));

  m_session.ClickLoginButton("frame_closebtn");
  const unsigned long nBox = m_session.WaitForBox();
  ASSERT_NE(nBox, 0u) << m_session.Diagnostics();
  EXPECT_EQ(CXDisplay::Title(nBox), "苍岚剑途");
  ASSERT_TRUE(m_session.AnswerBox(false));
  EXPECT_TRUE(m_session.Program().Running());
  EXPECT_TRUE(CXDisplay::Box(nLogin).bViewable);

  // Alt+F4 asks the same question.
  ASSERT_TRUE(CXDisplay::Activate(nLogin));
  CXDisplay::Key("alt+F4");
  ASSERT_TRUE(m_session.AnswerBox(true)) << m_session.Diagnostics();
  EXPECT_EQ(m_session.Program().WaitForExit(kPatienceMs), 0) << m_session.Diagnostics();
}

}  // namespace
