// Answer scripts of the script bridge in a real page: they reach the page's own answer
// functions in the main frame, with every value intact and nothing of a value run as script.
#include "HandlerTestSupport.h"
#include "bridge/BridgeProtocol.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;
using namespace handlertest;

namespace {

TEST(BridgeAnswer, RunsInTheMainFrameWithItsValuesIntact) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  CTestHttpServer server;
  server.Serve("/game",
               "<html><head><title>Game</title><script>"
               "function ReturnMac(c, v) { document.title = 'mac:' + c + '=' + v; }"
               "function ReturnProcessList(c, v) { document.title = 'list:' + c + '=' + v; }"
               "</script></head><body>g</body></html>",
               200, "text/html");
  ASSERT_TRUE(server.Start());
  const std::string strUrl = Narrow(server.Url("/game"));
  CParentWindow parent;
  SHandlerBrowser hb;
  ASSERT_TRUE(CreateWithHandler(hb, parent.Get(), strUrl));
  ASSERT_TRUE(WaitForOwner(hb.owner, "LoadEnd 200 " + strUrl));

  struct SCase {
    DuiLib::CDuiString strScript;
    const char* pszTitle;
  };
  const SCase cases[] = {
      {FormatReturnMac(L"GetMac", L"00-1A-2B-3C-4D-5E"), "Title mac:GetMac=00-1A-2B-3C-4D-5E"},
      {FormatReturnProcessList(L"GetProcessList", L"q0+/Zm9v=="), "Title list:GetProcessList=q0+/Zm9v=="},
      // A value that would end the string early arrives whole instead of running (the title
      // drops the line break at its end; unescaped, it would have broken the script).
      {FormatReturnMac(L"GetMac", L"');document.title='ran';('\\\n"), "Title mac:GetMac=');document.title='ran';('\\"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszTitle);
    const size_t nFrom = hb.owner.events.size();
    ASSERT_TRUE(RunAnswerScript(hb.browser, c.strScript.GetData()));
    ASSERT_TRUE(WaitForOwner(hb.owner, c.pszTitle, nFrom));
    EXPECT_EQ(hb.owner.IndexOf("Title ran", nFrom), -1);
  }
  DestroyWindow(hb.browser->GetHost()->GetWindowHandle());
}

}  // namespace
