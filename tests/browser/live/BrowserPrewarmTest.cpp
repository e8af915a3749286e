// The web process the runtime starts while the program is still starting up: the first
// browser takes it over instead of starting another, later browsers share it, and the pages
// in it have the renderer module's binding.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "BrowserTestSupport.h"
#include "PrewarmView.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

// Only a fresh process has its first browser still to make: the case runs in a copy of this
// program, as the runtime comes up once per process and other cases make browsers.
constexpr char kCopyRun[] = "ZQGAME_TEST_PREWARM_RUN";

TEST(BrowserPrewarm, InCopyBrowsersTakeTheEarlyWebProcess) {
  if (!getenv(kCopyRun)) GTEST_SKIP() << "run by BrowsersShareTheWebProcessStartedAtInitialize";
  ASSERT_TRUE(EnsureRuntime());
  std::vector<pid_t> early;
  ASSERT_TRUE(PumpUntil([&] {
    early = WebProcesses();
    return !early.empty();
  })) << "no web process started before the first browser";
  ASSERT_EQ(early.size(), 1u);

  CTestHttpServer server;
  server.Serve("/page",
               "<html><head><title>Shared</title></head><body>"
               "<script>JsCallWindowsClient('GetMac', 'early');</script></body></html>",
               200, "text/html");
  ASSERT_TRUE(server.Start());
  const std::string strUrl = Narrow(server.Url("/page"));
  CParentWindow parent;
  CefRefPtr<CRecordingClient> client = new CRecordingClient();
  CefRefPtr<CefBrowser> first = CreateAndWait(client.get(), parent.Get(), strUrl);
  ASSERT_TRUE(first);
  ASSERT_TRUE(WaitForEvent(client.get(), "LoadEnd 200 " + strUrl));
  // The module was loaded into the early process: the page's call reached the browser.
  EXPECT_TRUE(WaitForEvent(client.get(), "Message jsCallMsg [GetMac|early] from " + strUrl));
  EXPECT_EQ(WebProcesses(), early);

  // The early view was let go once the first browser had its process.
  EXPECT_EQ(PrewarmView(), nullptr);

  // A later browser shares the oldest live browser's process, and its page is bound too.
  CefRefPtr<CefBrowser> second = CreateAndWait(client.get(), parent.Get(), strUrl, RECT{0, 0, 320, 240});
  ASSERT_TRUE(second);
  ASSERT_TRUE(PumpUntil([&] { return client->Count("Message jsCallMsg [GetMac|early] from " + strUrl) >= 2; }));
  EXPECT_EQ(WebProcesses(), early);

  DestroyWindow(second->GetHost()->GetWindowHandle());
  DestroyWindow(first->GetHost()->GetWindowHandle());
  CefShutdown();
}

TEST(BrowserPrewarm, BrowsersShareTheWebProcessStartedAtInitialize) {
  if (getenv(kCopyRun)) GTEST_SKIP() << "the copy runs only its own case";
  const char* pszDisplay = getenv("DISPLAY");
  if (!pszDisplay || !*pszDisplay) GTEST_SKIP() << "needs a display";
  CScratchFolder scratch;
  ASSERT_TRUE(scratch.Valid());
  const std::string strLog = scratch / "copy.log";
  const std::string strCommand = "env " + std::string(kCopyRun) + "=1 /proc/" + std::to_string(getpid()) +
                                 "/exe --gtest_filter='BrowserPrewarm.InCopy*' > " + strLog + " 2>&1";
  const int nStatus = std::system(strCommand.c_str());
  const std::string strOut = CScratchFolder::ReadFile(strLog);
  ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << strOut;
  EXPECT_NE(strOut.find("[  PASSED  ] 1 test"), std::string::npos) << strOut;
}

}  // namespace
