// The browser-process switches by what pages can then do: "disable-web-security" leaves the
// same-origin checks on (only the cross-origin whitelist opens reads on this engine),
// "no-proxy-server" makes pages load directly although the environment names a proxy. Switches are given at start-up,
// once per process, so each case runs a copy of this program.
#include <sys/wait.h>

#include <cstdlib>
#include <mutex>

#include "BrowserTestSupport.h"
#include "runtime/cef_runtime_probe.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

constexpr char kCopyVariable[] = "ZQGAME_TEST_SWITCH_PAGE";  // the page the copy loads
constexpr char kExpectVariable[] = "ZQGAME_TEST_SWITCH_EXPECT";  // the event it must see
// What the runtime's probe must read back from the live browser's settings, when given.
constexpr char kWebSecurityVariable[] = "ZQGAME_TEST_SWITCH_WEB_SECURITY";

// Runs a copy on one case; its output when it did not pass.
::testing::AssertionResult RunCopy(const std::string& strEnv) {
  CScratchFolder folder;
  const std::string strLog = folder / "copy.log";
  const std::string strCommand = "env " + strEnv + " /proc/" + std::to_string(getpid()) +
                                 "/exe --gtest_filter='BrowserSwitches.InCopy*' > " + strLog + " 2>&1";
  const int nStatus = std::system(strCommand.c_str());
  const std::string strOut = CScratchFolder::ReadFile(strLog);
  if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0 && strOut.find("[  PASSED  ] 1 test") != std::string::npos)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << strOut;
}

// "NAME='value'" for the copy's command line.
std::string Var(const std::string& strName, const std::string& strValue) { return strName + "='" + strValue + "' "; }

TEST(BrowserSwitches, InCopyThePageGivesTheExpectedEvent) {
  const char* pszPage = getenv(kCopyVariable);
  const char* pszExpect = getenv(kExpectVariable);
  if (!pszPage || !pszExpect) GTEST_SKIP() << "run by the switch cases";
  ASSERT_TRUE(EnsureRuntime());
  CParentWindow parent;
  CefRefPtr<CRecordingClient> client = new CRecordingClient();
  CefRefPtr<CefBrowser> browser = CreateAndWait(client.get(), parent.Get(), pszPage);
  ASSERT_TRUE(browser);
  EXPECT_TRUE(WaitForEvent(client.get(), pszExpect));
  if (const char* pszWebSecurity = getenv(kWebSecurityVariable)) {
    EXPECT_EQ(CefGetRuntimeProbe().web_security_disabled, pszWebSecurity);
  }
  DestroyWindow(browser->GetHost()->GetWindowHandle());
  ASSERT_TRUE(WaitForEvent(client.get(), "BeforeClose"));
  // With the browser gone there is nothing left to read the setting from.
  EXPECT_EQ(CefGetRuntimeProbe().web_security_disabled, "no-browser");
}

// The page asks the other origin, which sends no CORS headers, and shows what it got: the
// switch does not let it, and the probe reads every view with web security on.
TEST(BrowserSwitches, DisableWebSecurityKeepsTheSameOriginChecks) {
  if (getenv(kCopyVariable)) GTEST_SKIP() << "the copy runs only its own case";
  CTestHttpServer other;
  other.Serve("/data", "secret", 200, "text/plain");
  ASSERT_TRUE(other.Start());
  CTestHttpServer site;
  site.Serve("/page",
             "<html><body><script>fetch('" + Narrow(other.Url("/data")) +
                 "').then(r => r.text()).then(t => { document.title = 'read ' + t; },"
                 " () => { document.title = 'refused'; });</script></body></html>",
             200, "text/html");
  ASSERT_TRUE(site.Start());
  const std::string strPage = Narrow(site.Url("/page"));
  struct SCase {
    const char* pszSwitches;
    const char* pszEvent;
    const char* pszWebSecurityDisabled;  // as the probe reads it back from the browser
  };
  for (const SCase& c : {SCase{"disable-web-security", "Title refused", "0"}, SCase{"", "Title refused", "0"}}) {
    SCOPED_TRACE(c.pszSwitches);
    EXPECT_TRUE(RunCopy(Var("ZQGAME_TEST_SWITCHES", c.pszSwitches) + Var(kCopyVariable, strPage) +
                        Var(kExpectVariable, c.pszEvent) + Var(kWebSecurityVariable, c.pszWebSecurityDisabled)));
  }
}

// A name that cannot be resolved loads only through the proxy, which answers for any host:
// with the switch it is not asked and the name fails; without, it serves the page.
TEST(BrowserSwitches, NoProxyServerLoadsDirectlyDespiteTheEnvironment) {
  if (getenv(kCopyVariable)) GTEST_SKIP() << "the copy runs only its own case";
  std::mutex mutex;
  size_t nProxied = 0;
  CTestHttpServer proxy;
  proxy.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++nProxied;
    }
    res.set_content("<html><head><title>proxied</title></head></html>", "text/html");
  });
  ASSERT_TRUE(proxy.Start());
  const std::string strProxy = Narrow(proxy.Url(""));
  const std::string strPage = "http://zqgame-switch-test.invalid/page";
  const std::string strEnv = Var("http_proxy", strProxy) + Var("https_proxy", strProxy) + Var(kCopyVariable, strPage);
  EXPECT_TRUE(RunCopy(strEnv + Var("ZQGAME_TEST_SWITCHES", "no-proxy-server") +
                      Var(kExpectVariable, "LoadError -105 ERR_NAME_NOT_RESOLVED " + strPage)));
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(nProxied, 0u);
  }
  EXPECT_TRUE(RunCopy(strEnv + Var("ZQGAME_TEST_SWITCHES", "") + Var(kExpectVariable, "Title proxied")));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_GT(nProxied, 0u);
}

}  // namespace
