// The engine's web process dying under a browser, and cookies kept in the cache folder
// from one run of the program to the next.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "BrowserTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

// The new web process loads the renderer module again: the page's binding is back too.
TEST(BrowserProcess, AKilledWebProcessIsReportedAndReloadBringsThePageBack) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  CefRefPtr<CRecordingClient> client = new CRecordingClient();
  SOpenPage page;
  ASSERT_TRUE(OpenPage(page, client.get(), "<html><head><title>Alive</title></head></html>"));
  CefRefPtr<CefBrowser> browser = page.browser;
  const std::string& strUrl = page.strUrl;

  const std::vector<pid_t> victims = WebProcesses();
  ASSERT_FALSE(victims.empty()) << "no web process found under this process";
  for (pid_t pid : victims) kill(pid, SIGKILL);
  ASSERT_TRUE(WaitForEvent(client.get(), "Terminated " + std::to_string(TS_PROCESS_CRASHED)));
  EXPECT_TRUE(IsWindow(browser->GetHost()->GetWindowHandle()));

  const size_t nFrom = client->events.size();
  browser->Reload();
  ASSERT_TRUE(WaitForEvent(client.get(), "LoadEnd 200 " + strUrl, nFrom));
  // The page is live again: a script runs in it.
  browser->GetMainFrame()->ExecuteJavaScript("document.title = 'Back';", "", 1);
  EXPECT_TRUE(WaitForEvent(client.get(), "Title Back", nFrom));
  browser->GetMainFrame()->ExecuteJavaScript("JsCallWindowsClient('GetMac', 'after');", "", 1);
  EXPECT_TRUE(WaitForEvent(client.get(), "Message jsCallMsg [GetMac|after] from " + strUrl, nFrom));
  DestroyWindow(browser->GetHost()->GetWindowHandle());
}

// Each run is a copy of this program on the same cache folder, since the runtime comes up
// once per process: the first is given a cookie with an expiry, the second must send it.
constexpr char kCookieRun[] = "ZQGAME_TEST_COOKIE_RUN";

TEST(BrowserCookies, InCopyLoadThePageOnce) {
  const char* pszPort = getenv(kCookieRun);
  if (!pszPort) GTEST_SKIP() << "run by CookiesSurviveARestartOnTheSameCacheFolder";
  ASSERT_TRUE(EnsureRuntime());
  const std::string strUrl = Narrow(LocalUrl(std::atoi(pszPort), "/cookie"));
  CParentWindow parent;
  CefRefPtr<CRecordingClient> client = new CRecordingClient();
  CefRefPtr<CefBrowser> browser = CreateAndWait(client.get(), parent.Get(), strUrl);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForEvent(client.get(), "LoadEnd 200 " + strUrl));
  DestroyWindow(browser->GetHost()->GetWindowHandle());
  CefShutdown();
}

TEST(BrowserCookies, CookiesSurviveARestartOnTheSameCacheFolder) {
  if (getenv(kCookieRun)) GTEST_SKIP() << "the copy runs only its own case";
  const char* pszDisplay = getenv("DISPLAY");
  if (!pszDisplay || !*pszDisplay) GTEST_SKIP() << "needs a display";
  std::mutex mutex;
  std::vector<std::string> cookiesSeen;
  CTestHttpServer server;
  server.Get("/cookie", [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      cookiesSeen.push_back(req.get_header_value("Cookie"));
    }
    res.set_header("Set-Cookie", "zqlogin=token42; Path=/; Max-Age=86400");
    res.set_content("<html><body>ok</body></html>", "text/html");
  });
  ASSERT_TRUE(server.Start());
  CScratchFolder cache;
  ASSERT_TRUE(cache.Valid());
  for (int nRun = 0; nRun < 2; ++nRun) {
    SCOPED_TRACE(nRun);
    const std::string strLog = cache / ("run" + std::to_string(nRun) + ".log");
    const std::string strCommand = "env " + std::string(kCookieRun) + "=" + std::to_string(server.Port()) +
                                   " ZQGAME_TEST_CACHE=" + (cache / "") + " /proc/" + std::to_string(getpid()) +
                                   "/exe --gtest_filter='BrowserCookies.InCopy*' > " + strLog + " 2>&1";
    const int nStatus = std::system(strCommand.c_str());
    const std::string strOut = CScratchFolder::ReadFile(strLog);
    ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << strOut;
    ASSERT_NE(strOut.find("[  PASSED  ] 1 test"), std::string::npos) << strOut;
  }
  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(cookiesSeen.size(), 2u);
  EXPECT_EQ(cookiesSeen[0], "");
  EXPECT_EQ(cookiesSeen[1], "zqlogin=token42");
}

}  // namespace
