// The handler between real pages and the owner window: sub-frames of another origin as the
// owner hears them, and the script bridge's calls delivered by the renderer module, answered
// through the bridge protocol as a window answers them.
#include "HandlerTestSupport.h"
#include "bridge/BridgeProtocol.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;
using namespace handlertest;

namespace {

// A handler that keeps what it answered the runtime for each message, so a test sees the
// answer of the real delivery and not only the owner's.
class CAnswerKeepingHandler : public CBrowserHandler {
 public:
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) override {
    const bool bAnswer = CBrowserHandler::OnProcessMessageReceived(browser, frame, source_process, message);
    answers.push_back(bAnswer);
    return bAnswer;
  }
  std::vector<bool> answers;
};

class HandlerBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
    // The pages tell what ran by calling the bridge again: messages are never merged on the
    // way, where quick title changes may be.
    // A second server is another origin: same host, another port. Its page has an answer
    // function of its own that calls back, so an answer run in the sub-frame would be heard.
    ASSERT_TRUE(m_other.Start());
    m_other.Serve("/child",
                  "<html><head><script>"
                  "function ReturnMac(c, v) { JsCallWindowsClient('answered in the sub-frame', c + '=' + v); }"
                  "</script></head><body>child</body></html>",
                  200, "text/html");
    m_server.Serve("/game",
                   "<html><head><title>Game</title><script>"
                   "function ReturnMac(c, v) { JsCallWindowsClient('ReturnMac ran', c + '=' + v + ' in ' + location.href); }"
                   "</script></head><body><iframe src='" +
                       Other("/child") + "'></iframe></body></html>",
                   200, "text/html");
    ASSERT_TRUE(m_server.Start());
    m_hb.handler = m_handler.get();
    ASSERT_TRUE(CreateWithHandler(m_hb, m_parent.Get(), ""));
  }
  void TearDown() override {
    if (m_hb.browser && m_hb.browser->GetHost()->GetWindowHandle())
      DestroyWindow(m_hb.browser->GetHost()->GetWindowHandle());
  }
  std::string Url(const std::string& strPath) const { return Narrow(m_server.Url(strPath)); }
  std::string Other(const std::string& strPath) const { return Narrow(m_other.Url(strPath)); }

  // Loads the game page and waits until both its frames have ended loading.
  ::testing::AssertionResult LoadGame() {
    const size_t nFrom = m_hb.owner.events.size();
    m_hb.browser->GetMainFrame()->LoadURL(Url("/game"));
    ::testing::AssertionResult main = WaitForOwner(m_hb.owner, "LoadEnd 200 " + Url("/game"), nFrom);
    if (!main) return main;
    return WaitForOwner(m_hb.owner, "LoadEnd 200 " + Other("/child") + " (sub)", nFrom);
  }
  CefRefPtr<CefFrame> SubFrame() {
    std::vector<int64> ids;
    m_hb.browser->GetFrameIdentifiers(ids);
    for (int64 id : ids) {
      CefRefPtr<CefFrame> frame = m_hb.browser->GetFrame(id);
      if (frame && !frame->IsMain()) return frame;
    }
    return nullptr;
  }
  // The owner as a window answers: every bridge message counts as handled, and only the
  // commands the protocol's table knows are acted on; GetMac is answered with its value.
  void AnswerAsAWindow() {
    m_hb.owner.answer = [this](CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>,
                               CefRefPtr<CefProcessMessage> message) {
      const EBridgeCommand command = ParseBridgeCommand(message);
      m_dispatched.push_back(command);
      if (command == EBridgeCommand::GetMac)
        RunAnswerScript(browser, FormatReturnMac(ReadBridgeEntry(message, 0), ReadBridgeEntry(message, 1)).GetData());
      return IsBridgeMessage(message);
    };
  }
  // Runs the script in the frame, then a marker call from that frame and a settling call from
  // the main frame behind it: once both came, every message the script sent has arrived and
  // every answer script the owner ran for them has run, since each keeps its order.
  ::testing::AssertionResult RunAndSettle(CefRefPtr<CefFrame> frame, const std::string& strScript) {
    const std::string strRun = std::to_string(++m_nRuns);
    frame->ExecuteJavaScript(strScript, frame->GetURL(), 1);
    frame->ExecuteJavaScript("JsCallWindowsClient('marker', '" + strRun + "');", frame->GetURL(), 1);
    if (!PumpUntil([&] { return HasMessage("jsCallMsg [marker|" + strRun + "]"); }))
      return ::testing::AssertionFailure() << "the marker call never reached the owner";
    m_hb.browser->GetMainFrame()->ExecuteJavaScript("JsCallWindowsClient('settled', '" + strRun + "');", "", 1);
    if (!PumpUntil([&] { return HasMessage("jsCallMsg [settled|" + strRun + "]"); }))
      return ::testing::AssertionFailure() << "the settling call never reached the owner";
    return ::testing::AssertionSuccess();
  }
  bool HasMessage(const std::string& strPrefix) const {
    for (const std::string& m : m_hb.owner.messages)
      if (m.rfind(strPrefix, 0) == 0) return true;
    return false;
  }
  // The messages from nFrom on, without the markers and settling calls.
  std::vector<std::string> MessagesSince(size_t nFrom) const {
    std::vector<std::string> out;
    for (size_t i = nFrom; i < m_hb.owner.messages.size(); ++i) {
      const std::string& m = m_hb.owner.messages[i];
      if (m.rfind("jsCallMsg [marker|", 0) != 0 && m.rfind("jsCallMsg [settled|", 0) != 0) out.push_back(m);
    }
    return out;
  }

  CTestHttpServer m_server;
  CTestHttpServer m_other;
  CParentWindow m_parent;
  CefRefPtr<CAnswerKeepingHandler> m_handler = new CAnswerKeepingHandler();
  SHandlerBrowser m_hb;
  std::vector<EBridgeCommand> m_dispatched;
  int m_nRuns = 0;
};

// The sub-frame's own start, address and end reach the owner with the sub-frame as their
// frame; the main frame's address is its own and reported once.
TEST_F(HandlerBridge, ASubFrameOfAnotherOriginIsReportedAsItself) {
  const size_t nFrom = m_hb.owner.events.size();
  ASSERT_TRUE(LoadGame());
  const std::string strChild = Other("/child") + " (sub)";
  const int nStart = m_hb.owner.IndexOf("LoadStart " + strChild, nFrom);
  const int nAddress = m_hb.owner.IndexOf("Address " + strChild, nFrom);
  const int nEnd = m_hb.owner.IndexOf("LoadEnd 200 " + strChild, nFrom);
  ASSERT_GE(nStart, 0);
  EXPECT_GT(nAddress, nStart);
  EXPECT_GT(nEnd, nAddress);
  // The main frame's events name the main frame; the sub-frame's URL never comes as main's.
  const int nMainStart = m_hb.owner.IndexOf("LoadStart " + Url("/game"), nFrom);
  ASSERT_GE(nMainStart, 0);
  EXPECT_LT(nMainStart, nStart);
  // (The blank page the browser began with may still report itself; only the served pages count.)
  EXPECT_EQ(m_hb.owner.Starting("Address http://", nFrom),
            (std::vector<std::string>{"Address " + Url("/game"), "Address " + strChild}));
  EXPECT_EQ(m_hb.owner.Starting("LoadStart " + Other("/child"), nFrom), std::vector<std::string>{"LoadStart " + strChild});
  // One end for each frame, in whichever order they finish.
  EXPECT_EQ(m_hb.owner.Starting("LoadEnd 200 http://", nFrom).size(), 2u);
  CefRefPtr<CefFrame> sub = SubFrame();
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->GetURL().ToString(), Other("/child"));
  ASSERT_TRUE(sub->GetParent());
  EXPECT_TRUE(sub->GetParent()->IsMain());
}

// A page's call reaches the owner by the real delivery with both entries and the frame that
// made it; what the owner answers is what the handler answers; and the protocol's answer runs
// the page's own ReturnMac in the main frame, whichever frame asked.
TEST_F(HandlerBridge, GetMacFromEitherFrameIsAnsweredInTheMainFrame) {
  ASSERT_TRUE(LoadGame());
  CefRefPtr<CefFrame> sub = SubFrame();
  ASSERT_TRUE(sub);
  AnswerAsAWindow();
  struct SCase {
    bool bFromSub;
    const char* pszValue;
  };
  const SCase cases[] = {{false, "x"}, {true, "y"}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.bFromSub ? "from the sub-frame" : "from the main frame");
    CefRefPtr<CefFrame> frame = c.bFromSub ? sub : m_hb.browser->GetMainFrame();
    const size_t nMessages = m_hb.owner.messages.size();
    ASSERT_TRUE(RunAndSettle(frame, std::string("JsCallWindowsClient('GetMac', '") + c.pszValue + "');"));
    const std::string strFrom = c.bFromSub ? Other("/child") + " (sub)" : Url("/game");
    // The call, then the main frame's ReturnMac; the sub-frame's own ReturnMac never ran.
    EXPECT_EQ(MessagesSince(nMessages),
              (std::vector<std::string>{
                  std::string("jsCallMsg [GetMac|") + c.pszValue + "] from " + strFrom,
                  std::string("jsCallMsg [ReturnMac ran|GetMac=") + c.pszValue + " in " + Url("/game") + "] from " +
                      Url("/game")}));
    ASSERT_GT(m_hb.owner.senders.size(), nMessages);
    EXPECT_EQ(m_hb.owner.senders[nMessages]->IsMain(), !c.bFromSub);
    EXPECT_EQ(m_hb.owner.senders[nMessages].get(), frame.get());
  }
  // The handler answered each delivery as the owner did: handled.
  EXPECT_EQ(m_handler->answers, std::vector<bool>(m_hb.owner.messages.size(), true));

  // An owner that leaves a message unhandled makes the handler leave it unhandled too.
  m_hb.owner.answer = nullptr;
  m_hb.owner.bHandleMessages = false;
  const size_t nAnswers = m_handler->answers.size();
  ASSERT_TRUE(RunAndSettle(m_hb.browser->GetMainFrame(), "JsCallWindowsClient('GetMac', 'z');"));
  ASSERT_GT(m_handler->answers.size(), nAnswers);
  EXPECT_EQ(std::vector<bool>(m_handler->answers.begin() + static_cast<std::ptrdiff_t>(nAnswers), m_handler->answers.end()),
            std::vector<bool>(m_handler->answers.size() - nAnswers, false));
}

// Calls the protocol does not take: they reach the owner, its dispatch finds no command and
// nothing is answered, while the page still got ReceiveOk from its call. The first row is the
// call that is answered, so the settling shows an answer when there is one.
TEST_F(HandlerBridge, AWrongCountOrLetterCaseIsDroppedAfterReceiveOk) {
  ASSERT_TRUE(LoadGame());
  AnswerAsAWindow();
  struct SCase {
    const char* pszArguments;
    const char* pszMessage;
    bool bAnswered;
  };
  const SCase cases[] = {
      {"'GetMac', 'x'", "[GetMac|x]", true},
      {"'GetMac', 'x', 'extra'", "[GetMac|x|extra]", false},
      {"'getmac', 'x'", "[getmac|x]", false},
      {"'GETMAC', 'x'", "[GETMAC|x]", false},
      {"'LoginSucc', 'a'", "[LoginSucc|a]", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszArguments);
    const size_t nMessages = m_hb.owner.messages.size();
    const size_t nDispatched = m_dispatched.size();
    // What the call returned comes back as a call of its own, behind the call's message.
    ASSERT_TRUE(RunAndSettle(m_hb.browser->GetMainFrame(),
                             std::string("JsCallWindowsClient('returned', String(JsCallWindowsClient(") +
                                 c.pszArguments + ")));"));
    std::vector<std::string> expected = {std::string("jsCallMsg ") + c.pszMessage + " from " + Url("/game"),
                                         "jsCallMsg [returned|ReceiveOk] from " + Url("/game")};
    if (c.bAnswered) expected.push_back("jsCallMsg [ReturnMac ran|GetMac=x in " + Url("/game") + "] from " + Url("/game"));
    EXPECT_EQ(MessagesSince(nMessages), expected);
    ASSERT_GT(m_dispatched.size(), nDispatched);
    EXPECT_EQ(m_dispatched[nDispatched] == EBridgeCommand::GetMac, c.bAnswered);
  }
  EXPECT_EQ(m_handler->answers, std::vector<bool>(m_hb.owner.messages.size(), true))
      << "a bridge message is handled whether or not it carries a command";
}

}  // namespace
