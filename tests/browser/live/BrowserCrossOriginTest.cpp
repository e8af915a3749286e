// What pages may reach across origins: web security stays on in every view, so only the
// cross-origin whitelist opens reads of another origin without CORS headers, and only to
// pages of the whitelisted source; frames of another site never reach the page's scripts,
// and no page reads a local file.
#include <fstream>
#include <string>

#include "BrowserTestSupport.h"
#include "runtime/cef_origin_whitelist.h"
#include "runtime/cef_runtime_probe.h"
#include "support/CaseName.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

// The same server under another host name is another site.
std::string OnLocalhost(std::string strUrl) {
  const size_t nHost = strUrl.find("127.0.0.1");
  return nHost == std::string::npos ? strUrl : strUrl.replace(nHost, 9, "localhost");
}

// A page that reads strTarget with XMLHttpRequest and shows what it got as its title.
std::string ReadingPage(const std::string& strTarget) {
  return "<html><body><script>var x = new XMLHttpRequest();"
         "x.onload = function(){ document.title = 'read ' + x.responseText; };"
         "x.onerror = function(){ document.title = 'refused'; };"
         "try { x.open('GET', '" + strTarget + "'); x.send(); } catch (e) { document.title = 'refused'; }"
         "</script></body></html>";
}

class BrowserCrossOrigin : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
    m_other.Serve("/data", "secret", 200, "text/plain");
    ASSERT_TRUE(m_other.Start());
    ASSERT_TRUE(m_site.Start());
    ASSERT_TRUE(CefAddCrossOriginWhitelistEntry(SiteOrigin(), "http", "127.0.0.1", false));
    m_browser = CreateAndWait(m_client.get(), m_parent.Get(), "");
    ASSERT_TRUE(m_browser);
  }
  void TearDown() override {
    CefClearCrossOriginWhitelist();
    if (m_browser && m_browser->GetHost()->GetWindowHandle()) DestroyWindow(m_browser->GetHost()->GetWindowHandle());
  }
  std::string SiteOrigin() const { return "http://127.0.0.1:" + std::to_string(m_site.Port()); }

  // Loads strUrl and gives the title its page ended with.
  std::string TitleOf(const std::string& strUrl) {
    const size_t nFrom = m_client->events.size();
    m_browser->GetMainFrame()->LoadURL(strUrl);
    if (!PumpUntil([&] {
          for (size_t i = nFrom; i < m_client->events.size(); ++i)
            if (m_client->events[i] == "Title refused" || m_client->events[i].rfind("Title read ", 0) == 0) return true;
          return false;
        }))
      return "<no title>";
    for (size_t i = nFrom; i < m_client->events.size(); ++i)
      if (m_client->events[i] == "Title refused" || m_client->events[i].rfind("Title read ", 0) == 0)
        return m_client->events[i].substr(6);
    return "<no title>";
  }

  CTestHttpServer m_site;
  CTestHttpServer m_other;  // another port of the same host: another origin of the game's site
  CParentWindow m_parent;
  CefRefPtr<CRecordingClient> m_client = new CRecordingClient();
  CefRefPtr<CefBrowser> m_browser;
};

struct SReadCase {
  const char* name;
  bool bPageOnLocalhost;   // the reading page is of a site the whitelist does not name
  const char* pszTarget;   // "other", "other-localhost" or "file"
  const char* pszTitle;
};

class BrowserCrossOriginReads : public BrowserCrossOrigin, public ::testing::WithParamInterface<SReadCase> {};

TEST_P(BrowserCrossOriginReads, OnlyTheWhitelistedSourceReadsTheWhitelistedTargets) {
  const SReadCase& c = GetParam();
  CScratchFolder folder;
  std::ofstream(folder / "private.txt") << "private";
  std::string strTarget = Narrow(m_other.Url("/data"));
  if (std::string(c.pszTarget) == "other-localhost") strTarget = OnLocalhost(strTarget);
  if (std::string(c.pszTarget) == "file") strTarget = "file://" + (folder / "private.txt");
  const std::string strPath = std::string("/") + c.name;
  // Served before the first request reaches it: the server's handlers are read as it goes.
  m_site.Serve(strPath, ReadingPage(strTarget), 200, "text/html");
  std::string strPage = Narrow(m_site.Url(strPath));
  if (c.bPageOnLocalhost) strPage = OnLocalhost(strPage);
  EXPECT_EQ(TitleOf(strPage), c.pszTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, BrowserCrossOriginReads,
    ::testing::Values(SReadCase{"WhitelistedPageReadsAnotherPortOfTheGameHost", false, "other", "read secret"},
                      SReadCase{"PageOfAnotherSiteIsRefused", true, "other", "refused"},
                      SReadCase{"WhitelistedPageReadsNoOtherTarget", false, "other-localhost", "refused"},
                      SReadCase{"WhitelistedPageReadsNoLocalFile", false, "file", "refused"},
                      SReadCase{"PageOfAnotherSiteReadsNoLocalFile", true, "file", "refused"}),
    ByCaseName());

// A frame of another site in the game's page tries what it could with web security off:
// call the page's bridge function, read the page, replace the page's answer function.
TEST_F(BrowserCrossOrigin, AFrameOfAnotherSiteReachesNothingOfThePage) {
  CTestHttpServer foreign;  // the frame's own server, named as localhost
  foreign.Serve("/child",
                "<html><body><script>"
                "function tryIt(f) { try { f(); return 'done'; } catch (e) { return 'threw'; } }"
                "var r = [tryIt(function(){ top.JsCallWindowsClient('UpdateToken', 'stolen'); }),"
                "         tryIt(function(){ return top.document.title; }),"
                "         tryIt(function(){ top.ReturnMac = function(){}; })];"
                "JsCallWindowsClient('probe', r.join(','));"
                "</script></body></html>",
                200, "text/html");
  ASSERT_TRUE(foreign.Start());
  const std::string strForeignChild = OnLocalhost(Narrow(foreign.Url("/child")));
  m_site.Serve("/game2",
               "<html><head><title>game</title></head><body><script>window.ReturnMac = function(){};</script>"
               "<iframe src='" + strForeignChild + "'></iframe></body></html>",
               200, "text/html");
  const std::string strGame = Narrow(m_site.Url("/game2"));
  const size_t nFrom = m_client->events.size();
  m_browser->GetMainFrame()->LoadURL(strGame);
  ASSERT_TRUE(WaitForEvent(m_client.get(), "Message jsCallMsg [probe|threw,threw,threw] from " + strForeignChild + " (sub)",
                           nFrom));
  for (size_t i = nFrom; i < m_client->events.size(); ++i)
    EXPECT_EQ(m_client->events[i].find("UpdateToken"), std::string::npos) << m_client->events[i];
}

// The runtime's report says what pages got: the switch asked for no same-origin checks, the
// views kept them, and the whitelist is what opens reads.
TEST_F(BrowserCrossOrigin, TheProbeReadsTheViewsAndTheWhitelist) {
  const CefRuntimeProbe probe = CefGetRuntimeProbe();
  EXPECT_EQ(probe.web_security_disabled, "0");
  EXPECT_EQ(probe.cross_origin_whitelist, SiteOrigin() + ">http://127.0.0.1");
}

struct SEntryCase {
  const char* name;
  const char* pszSource;
  const char* pszProtocol;
  const char* pszDomain;
  bool bAdded;
};

class BrowserCrossOriginEntries : public ::testing::TestWithParam<SEntryCase> {};

TEST_P(BrowserCrossOriginEntries, OnlyAnOriginAndAWebTargetMakeAnEntry) {
  const SEntryCase& c = GetParam();
  EXPECT_EQ(CefAddCrossOriginWhitelistEntry(c.pszSource, c.pszProtocol, c.pszDomain, true), c.bAdded);
  EXPECT_EQ(CefRemoveCrossOriginWhitelistEntry(c.pszSource, c.pszProtocol, c.pszDomain, true), c.bAdded);
  EXPECT_EQ(CefGetRuntimeProbe().cross_origin_whitelist, "");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, BrowserCrossOriginEntries,
    ::testing::Values(SEntryCase{"Origin", "http://game.test", "https", "cdn.game.test", true},
                      SEntryCase{"OriginWithPortAndSlash", "https://game.test:8443/", "http", "game.test", true},
                      SEntryCase{"IPv6Target", "http://game.test", "http", "[::1]", true},
                      SEntryCase{"SourceWithPath", "http://game.test/page", "http", "game.test", false},
                      SEntryCase{"SourceWithLogin", "http://user@game.test", "http", "game.test", false},
                      SEntryCase{"SourceNotWeb", "file:///home", "http", "game.test", false},
                      SEntryCase{"TargetNotWeb", "http://game.test", "file", "game.test", false},
                      SEntryCase{"TargetWildcard", "http://game.test", "http", "*", false},
                      SEntryCase{"TargetWithPath", "http://game.test", "http", "game.test/x", false},
                      SEntryCase{"TargetEmpty", "http://game.test", "http", "", false}),
    ByCaseName());

}  // namespace
