// The page-facing function of the renderer module and the messages it sends: what the page
// gets back, what reaches the browser side and in which order, in which frames the function
// exists, and which frame the browser side is told sent each message. The pages call the
// real renderer application, loaded by WebKit from the module beside this program.
#include <sys/wait.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "BrowserTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

constexpr char kFunction[] = "JsCallWindowsClient";

class BrowserBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
    // A second server is another origin: same host, another port.
    ASSERT_TRUE(m_other.Start());
    m_other.Serve("/child", ChildPage("child", m_other.Port()), 200, "text/html");
    m_other.Serve("/child2", ChildPage("child2", 0), 200, "text/html");
    m_other.Serve("/gone", "<html><body>gone</body></html>", 404, "text/html");
    m_server.Serve("/page", "<html><head><title>page</title></head><body>main</body></html>", 200, "text/html");
    m_server.Serve("/frames",
                   "<html><head><title>frames</title></head><body><iframe src='" + Other("/child") +
                       "'></iframe><iframe src='" + Other("/gone") + "'></iframe></body></html>",
                   200, "text/html");
    ASSERT_TRUE(m_server.Start());
    m_browser = CreateAndWait(m_client.get(), m_parent.Get(), "");
    ASSERT_TRUE(m_browser);
  }
  void TearDown() override {
    if (m_browser && m_browser->GetHost()->GetWindowHandle()) DestroyWindow(m_browser->GetHost()->GetWindowHandle());
  }

  // A page of the other origin that calls the function as it loads; with nNextPort it then
  // goes on to child2 of that port, which calls again.
  static std::string ChildPage(const std::string& strName, int nPort) {
    std::string strScript = "var r = JsCallWindowsClient('" + strName + "', typeof JsCallWindowsClient);";
    if (nPort) strScript += "setTimeout(function(){ location = '" + Narrow(LocalUrl(nPort, "/child2")) + "'; }, 0);";
    return "<html><body><script>" + strScript + "</script></body></html>";
  }
  std::string Url(const std::string& strPath) const { return Narrow(m_server.Url(strPath)); }
  std::string Other(const std::string& strPath) const { return Narrow(m_other.Url(strPath)); }

  void Load(const std::string& strUrl) {
    const size_t nFrom = m_client->events.size();
    m_browser->GetMainFrame()->LoadURL(strUrl);
    ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + strUrl, nFrom));
  }
  // Runs the script in the main frame and gives what it returned, as the title it leaves
  // ("<run number>:<result>", so that every run changes the title).
  std::string Run(const std::string& strScript) {
    const std::string strPrefix = "Title " + std::to_string(++m_nRuns) + ":";
    m_browser->GetMainFrame()->ExecuteJavaScript("document.title = '" + strPrefix.substr(6) +
                                                     "' + String((function(){" + strScript + "})());",
                                                 "", 1);
    if (!PumpUntil([&] { return !m_client->Starting(strPrefix).empty(); })) return "<no answer>";
    return m_client->Starting(strPrefix).back().substr(strPrefix.size());
  }
  std::vector<std::string> MessagesSince(size_t nFrom) const {
    std::vector<std::string> out;
    for (size_t i = nFrom; i < m_client->events.size(); ++i)
      if (m_client->events[i].rfind("Message ", 0) == 0) out.push_back(m_client->events[i]);
    return out;
  }

  CTestHttpServer m_server;
  CTestHttpServer m_other;
  CParentWindow m_parent;
  CefRefPtr<CRecordingClient> m_client = new CRecordingClient();
  CefRefPtr<CefBrowser> m_browser;
  int m_nRuns = 0;
};

// What the page gets back and what is sent: nothing for fewer than two arguments, every
// argument otherwise (an empty one included), from the main frame.
TEST_F(BrowserBridge, ACallGivesReceiveOkAndSendsEveryArgumentFromTwoOn) {
  ASSERT_NO_FATAL_FAILURE(Load(Url("/page")));
  struct SCase {
    const char* pszArguments;
    const char* pszResult;
    const char* pszMessage;  // null: nothing is sent
  };
  const SCase cases[] = {
      {"", "undefined", nullptr},
      {"'GetMac'", "undefined", nullptr},
      {"'GetMac', ''", "ReceiveOk", "[GetMac|]"},
      {"'LoginSucc', 'a', 'u42', 'tok', 'fifth'", "ReceiveOk", "[LoginSucc|a|u42|tok|fifth]"},
      {"'Utf', '\\u82cd\\u5c9a'", "ReceiveOk", "[Utf|\xe8\x8b\x8d\xe5\xb2\x9a]"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszArguments);
    const size_t nFrom = m_client->events.size();
    EXPECT_EQ(Run(std::string("return ") + kFunction + "(" + c.pszArguments + ");"), c.pszResult);
    // A marker call behind it: once it has arrived, anything the case sent has arrived too.
    Run(std::string(kFunction) + "('marker', '');");
    ASSERT_TRUE(WaitForEvent(m_client.get(), "Message jsCallMsg [marker|] from " + Url("/page"), nFrom));
    std::vector<std::string> expected;
    if (c.pszMessage) expected.push_back(std::string("Message jsCallMsg ") + c.pszMessage + " from " + Url("/page"));
    expected.push_back("Message jsCallMsg [marker|] from " + Url("/page"));
    EXPECT_EQ(MessagesSince(nFrom), expected);
  }
  EXPECT_TRUE(m_client->bAllOnUiThread);
}

TEST_F(BrowserBridge, AHundredQuickCallsArriveInTheOrderMade) {
  ASSERT_NO_FATAL_FAILURE(Load(Url("/page")));
  const size_t nFrom = m_client->events.size();
  EXPECT_EQ(Run(std::string("for (var i = 0; i < 100; ++i) ") + kFunction + "('seq', String(i)); return 'sent';"),
            "sent");
  ASSERT_TRUE(WaitForEvent(m_client.get(), "Message jsCallMsg [seq|99] from " + Url("/page"), nFrom));
  std::vector<std::string> expected;
  for (int i = 0; i < 100; ++i)
    expected.push_back("Message jsCallMsg [seq|" + std::to_string(i) + "] from " + Url("/page"));
  EXPECT_EQ(MessagesSince(nFrom), expected);
}

// Only the exact name is the function, and it is an ordinary property of window: writable,
// enumerable and deletable, as a property set with no attributes is.
TEST_F(BrowserBridge, TheFunctionIsAPlainPropertyUnderItsExactName) {
  ASSERT_NO_FATAL_FAILURE(Load(Url("/page")));
  EXPECT_EQ(Run("return [typeof JsCallWindowsClient, typeof jsCallWindowsClient, typeof JSCALLWINDOWSCLIENT,"
                " Object.keys(window).indexOf('JsCallWindowsClient') >= 0].join(',');"),
            "function,undefined,undefined,true");
  EXPECT_EQ(Run("delete window.JsCallWindowsClient; return typeof JsCallWindowsClient;"), "undefined");
  // A new document gets it again.
  ASSERT_NO_FATAL_FAILURE(Load(Url("/page") + "?again"));
  EXPECT_EQ(Run("return typeof JsCallWindowsClient;"), "function");
}

// A sub-frame of another origin has the function, again after it navigates; each message
// names its own sender, and the sub-frame's loads reach the client as its own.
TEST_F(BrowserBridge, ASubFrameOfAnotherOriginCallsAsItselfAndItsLoadsAreReported) {
  ASSERT_NO_FATAL_FAILURE(Load(Url("/frames")));
  ASSERT_TRUE(WaitForEvent(m_client.get(), "Message jsCallMsg [child|function] from " + Other("/child") + " (sub)"));
  ASSERT_TRUE(WaitForEvent(m_client.get(), "Message jsCallMsg [child2|function] from " + Other("/child2") + " (sub)"));
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Other("/child2")));
  // The status is the sub-frame document's own.
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 404 " + Other("/gone")));

  // Each document of the sub-frame: start, address and end, in that order.
  for (const std::string& strUrl : {Other("/child"), Other("/child2")}) {
    SCOPED_TRACE(strUrl);
    const int nStart = m_client->IndexOf("LoadStart " + strUrl);
    const int nAddress = m_client->IndexOf("Address " + strUrl + " (not main)");
    const int nEnd = m_client->IndexOf("LoadEnd 200 " + strUrl);
    ASSERT_GE(nStart, 0);
    EXPECT_GT(nAddress, nStart);
    EXPECT_GT(nEnd, nAddress);
  }
  // The main frame's own address never moved.
  EXPECT_EQ(m_client->Count("Address " + Url("/frames")), 1u);

  // The sender is the runtime's sub-frame object: a child of the main frame, known by the
  // browser under its identifier, and the same object for both documents.
  ASSERT_EQ(m_client->senders.size(), 2u);
  CefRefPtr<CefFrame> sub = m_client->senders[1];
  EXPECT_FALSE(sub->IsMain());
  ASSERT_TRUE(sub->GetParent());
  EXPECT_TRUE(sub->GetParent()->IsMain());
  EXPECT_EQ(m_client->senders[0].get(), sub.get());
  EXPECT_EQ(m_browser->GetFrame(sub->GetIdentifier()).get(), sub.get());
  EXPECT_EQ(m_browser->GetFrameCount(), 3u);

  // Scripts and loads the browser side asks for run in the sub-frame itself, its script
  // address and start line kept.
  sub->ExecuteJavaScript("try { throw new Error('x'); } catch (e) {\n"
                         "  JsCallWindowsClient('line', e.line + ' ' + e.sourceURL + ' ' + location.href); }",
                         "http://scripts.example/sub.js", 40);
  EXPECT_TRUE(WaitForEvent(m_client.get(), "Message jsCallMsg [line|40 http://scripts.example/sub.js " +
                                               Other("/child2") + "] from " + Other("/child2") + " (sub)"));
  const size_t nBeforeLoad = m_client->events.size();
  sub->LoadURL(Other("/gone"));
  EXPECT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 404 " + Other("/gone"), nBeforeLoad));
  EXPECT_EQ(sub->GetURL().ToString(), Other("/gone"));

  // A new main document takes the sub-frames with it.
  ASSERT_NO_FATAL_FAILURE(Load(Url("/page")));
  EXPECT_EQ(m_browser->GetFrameCount(), 1u);
  EXPECT_FALSE(sub->IsValid());
}

// A page that keeps calling while the client loads another address in its view: every call
// counts for the page that made it, never for the address still loading, which a page of
// any site could otherwise borrow.
TEST_F(BrowserBridge, CallsCountForTheDocumentThatMadeThemWhileTheViewLoadsAnother) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  CTestHttpServer held;
  held.Get("/held", [released](const httplib::Request&, httplib::Response& res) {
    released.wait_for(std::chrono::seconds(30));  // until the test has seen the calls
    res.set_content("<html><body>held</body></html>", "text/html");
  });
  ASSERT_TRUE(held.Start());
  const std::string strHeld = Narrow(held.Url("/held"));
  ASSERT_NO_FATAL_FAILURE(Load(Url("/page")));
  Run("setInterval(function(){ JsCallWindowsClient('tick', ''); }, 5); return 1;");
  ASSERT_TRUE(WaitForEvent(m_client.get(), "Message jsCallMsg [tick|] from " + Url("/page")));

  m_browser->GetMainFrame()->LoadURL(strHeld);
  ASSERT_TRUE(PumpUntil([&] { return held.RequestCount() > 0; }));
  const size_t nFrom = m_client->events.size();
  ASSERT_TRUE(PumpUntil([&] { return MessagesSince(nFrom).size() >= 20; }));
  release.set_value();
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + strHeld, nFrom));
  for (const std::string& strMessage : MessagesSince(nFrom))
    EXPECT_EQ(strMessage, "Message jsCallMsg [tick|] from " + Url("/page"));
  EXPECT_EQ(m_browser->GetMainFrame()->GetURL().ToString(), strHeld);
}

// A function kept from a sub-frame's earlier document still runs when called, but speaks for
// nobody: the frame holds another document now, and the main frame never made the call.
TEST_F(BrowserBridge, AFunctionKeptFromAGoneDocumentSendsNothing) {
  m_server.Serve("/keeper", "<html><body><iframe src='/page'></iframe></body></html>", 200, "text/html");
  m_server.Serve("/next", "<html><body>next</body></html>", 200, "text/html");
  ASSERT_NO_FATAL_FAILURE(Load(Url("/keeper")));
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/page")));
  const size_t nFrom = m_client->events.size();
  Run("window.kept = frames[0].JsCallWindowsClient; frames[0].location = '/next'; return 1;");
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/next"), nFrom));
  EXPECT_EQ(Run("try { kept('stale', ''); return 'called'; } catch (e) { return 'threw'; }"), "called");
  Run("frames[0].JsCallWindowsClient('fresh', '');");
  ASSERT_TRUE(WaitForEvent(m_client.get(), "Message jsCallMsg [fresh|] from " + Url("/next") + " (sub)", nFrom));
  EXPECT_EQ(MessagesSince(nFrom), std::vector<std::string>{"Message jsCallMsg [fresh|] from " + Url("/next") + " (sub)"});
}

// No command carries a mebibyte; a call beyond it is dropped before it leaves the renderer,
// and the page is not told it was received.
TEST_F(BrowserBridge, ACallOfMoreThanAMebibyteIsDroppedInTheRenderer) {
  ASSERT_NO_FATAL_FAILURE(Load(Url("/page")));
  // UTF-16 text: the name's 3 units and the value's make 524,288 units, 1 MiB, at the limit.
  const size_t nFrom = m_client->events.size();
  EXPECT_EQ(Run("return JsCallWindowsClient('big', 'x'.repeat(524285 + 1));"), "undefined");
  EXPECT_EQ(Run("return JsCallWindowsClient('big', 'x'.repeat(524285));"), "ReceiveOk");
  Run("JsCallWindowsClient('marker', '');");
  ASSERT_TRUE(WaitForEvent(m_client.get(), "Message jsCallMsg [marker|] from " + Url("/page"), nFrom));
  const std::vector<std::string> messages = MessagesSince(nFrom);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].size(), std::string("Message jsCallMsg [big|] from ").size() + 524285 + Url("/page").size());
}

// Runs a copy of this program with the given renderer module folder beside it, in a folder
// whose name holds a space, for the cases the filter names; their output on failure, and in
// pOutput what the copy and its web processes wrote.
::testing::AssertionResult RunCopy(const std::filesystem::path& moduleFolder, const std::string& strFilter,
                                   const std::string& strEnv = "", std::string* pOutput = nullptr) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return ::testing::AssertionFailure() << "no /proc/self/exe";
  CScratchFolder scratch;
  const fs::path folder = fs::path(scratch / "program folder");
  fs::create_directories(folder, error);
  fs::copy_file(self, folder / "copy", error);
  if (!error) fs::copy(moduleFolder, folder / "ZQGame-renderer", fs::copy_options::recursive, error);
  if (error) return ::testing::AssertionFailure() << error.message();

  const std::string strLog = scratch / "copy.log";
  const std::string strCommand = "env ZQGAME_TEST_IN_COPY=1 " + strEnv + " '" + (folder / "copy").string() + "' --gtest_filter='" +
                                 strFilter + "' > '" + strLog + "' 2>&1";
  const int nStatus = std::system(strCommand.c_str());
  const std::string strOut = CScratchFolder::ReadFile(strLog);
  if (pOutput) *pOutput = strOut;
  if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0 || strOut.find("[  PASSED  ] 1 test") == std::string::npos ||
      strOut.find("SKIPPED") != std::string::npos)
    return ::testing::AssertionFailure() << strOut;
  return ::testing::AssertionSuccess();
}

// The executable and the module work together from any folder they are copied to. With
// debug output asked for, the renderer application's trace shows in the web process.
TEST(BrowserCopy, TheModuleIsFoundBesideACopyInAFolderWithASpace) {
  if (getenv("ZQGAME_TEST_IN_COPY")) GTEST_SKIP() << "the copy runs only the case it is given";
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  ASSERT_FALSE(error);
  std::string strOut;
  EXPECT_TRUE(RunCopy(self.parent_path() / "ZQGame-renderer", "BrowserBridge.AHundredQuickCalls*",
                      "ZQGAME_DEBUG=1", &strOut));
  EXPECT_NE(strOut.find("ClientAppRenderer::OnContextCreated, create window binding\r\n"), std::string::npos)
      << strOut;
}

// Messages from the browser side reach the render-process handler, whose own messages come
// back: run in a copy whose module is the echoing test renderer.
TEST(BrowserCopy, BrowserMessagesReachTheRenderProcessHandler) {
  if (getenv("ZQGAME_TEST_IN_COPY")) GTEST_SKIP() << "the copy runs only the case it is given";
  CScratchFolder modules;
  std::error_code error;
  std::filesystem::copy_file(ZQ_TEST_ECHO_RENDERER, std::filesystem::path(modules / "libecho.so"), error);
  ASSERT_FALSE(error) << error.message();
  EXPECT_TRUE(RunCopy(modules.Path(), "BrowserEcho.InCopy*"));
}

TEST(BrowserEcho, InCopyMessagesGoBothWaysInOrder) {
  if (!getenv("ZQGAME_TEST_IN_COPY")) GTEST_SKIP() << "run by BrowserMessagesReachTheRenderProcessHandler";
  ASSERT_TRUE(EnsureRuntime());
  CefRefPtr<CRecordingClient> client = new CRecordingClient();
  SOpenPage page;
  ASSERT_TRUE(OpenPage(page, client.get(), "<html><body><iframe srcdoc='inner'></iframe></body></html>"));
  CefRefPtr<CefBrowser> browser = page.browser;
  const std::string& strUrl = page.strUrl;

  // The browser process sends to its renderer only.
  EXPECT_FALSE(browser->SendProcessMessage(PID_BROWSER, CefProcessMessage::Create("nowhere")));
  for (const char* pszName : {"first", "second"}) {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(pszName);
    message->GetArgumentList()->SetString(0, "a");
    message->GetArgumentList()->SetString(1, "");
    EXPECT_TRUE(browser->SendProcessMessage(PID_RENDERER, message));
  }
  const std::string strSeen =
      "RenderThreadCreated|WebKitInitialized|BrowserCreated|ContextCreated main|ContextCreated sub";
  ASSERT_TRUE(WaitForEvent(client.get(), "Message echo [second|from-browser|a||" + strSeen + "] from " + strUrl));
  EXPECT_LT(client->IndexOf("Message echo [first|from-browser|a||" + strSeen + "] from " + strUrl),
            client->IndexOf("Message echo [second|from-browser|a||" + strSeen + "] from " + strUrl));
  DestroyWindow(browser->GetHost()->GetWindowHandle());
}

}  // namespace
