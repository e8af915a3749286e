// Loads as the client hears of them: start and end with the HTTP status, failures with the
// runtime's codes and texts, address and title changes, scripts run in the page, and content
// shown in place of a page that failed.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "BrowserTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

std::string Page(const std::string& strTitle, const std::string& strBody = "") {
  return "<html><head><title>" + strTitle + "</title></head><body>" + strBody + "</body></html>";
}

class BrowserLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
    m_server.Serve("/a", Page("A", "<a id='next' href='/b'>b</a>"), 200, "text/html");
    m_server.Serve("/b", Page("B"), 200, "text/html");
    m_server.Serve("/missing", Page("Gone"), 404, "text/html");
    // Holds its answer until the test lets it go, so a newer navigation can overtake it.
    m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_bSlowAsked = true;
      m_cv.wait_for(lock, std::chrono::seconds(20), [this] { return m_bRelease; });
      res.set_content(Page("Slow"), "text/html");
    });
    ASSERT_TRUE(m_server.Start());
    m_browser = CreateAndWait(m_client.get(), m_parent.Get(), "");
    ASSERT_TRUE(m_browser);
  }
  void TearDown() override {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bRelease = true;
    }
    m_cv.notify_all();
    if (m_browser && m_browser->GetHost()->GetWindowHandle()) DestroyWindow(m_browser->GetHost()->GetWindowHandle());
  }
  std::string Url(const std::string& strPath) const { return Narrow(m_server.Url(strPath)); }
  bool SlowAsked() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bSlowAsked;
  }

  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_bSlowAsked = false;
  bool m_bRelease = false;
  CTestHttpServer m_server;
  CParentWindow m_parent;
  CefRefPtr<CRecordingClient> m_client = new CRecordingClient();
  CefRefPtr<CefBrowser> m_browser;
};

TEST_F(BrowserLoad, LoadEndCarriesTheMainResourcesStatus) {
  struct SCase {
    const char* pszPath;
    int nStatus;
  };
  for (const SCase& c : {SCase{"/a", 200}, SCase{"/missing", 404}}) {
    SCOPED_TRACE(c.pszPath);
    const size_t nFrom = m_client->events.size();
    m_browser->GetMainFrame()->LoadURL(Url(c.pszPath));
    ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd " + std::to_string(c.nStatus) + " " + Url(c.pszPath), nFrom));
    EXPECT_EQ(m_client->IndexOf("LoadStart " + Url(c.pszPath), nFrom) >= 0, true);
    EXPECT_TRUE(m_client->Starting("LoadError").empty());
  }
  EXPECT_TRUE(m_client->bAllOnUiThread);
  // Every resource of the page is put to the client first.
  EXPECT_NE(std::find(m_client->resources.begin(), m_client->resources.end(), Url("/a")), m_client->resources.end());
}

// A failure before the document came: the runtime's code and text, the URL that failed, no
// load start or end for it, and no page of the engine's own in its place.
TEST_F(BrowserLoad, FailuresCarryTheRuntimesCodesAndTexts) {
  struct SCase {
    std::string strUrl;
    std::string strError;
  };
  const SCase cases[] = {
      {Narrow(LocalUrl(UnusedPort(), "/")), "-102 ERR_CONNECTION_REFUSED"},
      {"http://zqgame-test-host.invalid/", "-105 ERR_NAME_NOT_RESOLVED"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.strUrl);
    const size_t nFrom = m_client->events.size();
    m_browser->GetMainFrame()->LoadURL(c.strUrl);
    ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadError " + c.strError + " " + c.strUrl, nFrom));
    ASSERT_TRUE(FlushLoop());
    EXPECT_EQ(m_client->IndexOf("LoadStart " + c.strUrl, nFrom), -1);
    for (size_t i = nFrom; i < m_client->events.size(); ++i)
      EXPECT_NE(m_client->events[i].rfind("LoadEnd", 0), 0u) << m_client->events[i];
  }
}

// A page shown in place of one that failed keeps the failed URL as its address.
TEST_F(BrowserLoad, LoadStringKeepsTheGivenAddress) {
  const std::string strFailed = "http://zqgame-test-host.invalid/x?a=1";
  m_browser->GetMainFrame()->LoadURL(strFailed);
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadError -105 ERR_NAME_NOT_RESOLVED " + strFailed));
  const size_t nFrom = m_client->events.size();
  m_browser->GetMainFrame()->LoadString(Page("Shown instead"), strFailed);
  ASSERT_TRUE(WaitForEvent(m_client.get(), "Title Shown instead", nFrom));
  ASSERT_TRUE(PumpUntil([&] { return m_client->Starting("LoadEnd").size() > 0; }));
  EXPECT_EQ(m_browser->GetMainFrame()->GetURL().ToString(), strFailed);
}

TEST_F(BrowserLoad, ANavigationOvertakenByANewerOneIsAborted) {
  m_browser->GetMainFrame()->LoadURL(Url("/slow"));
  ASSERT_TRUE(PumpUntil([&] { return SlowAsked(); }));
  const size_t nFrom = m_client->events.size();
  m_browser->GetMainFrame()->LoadURL(Url("/b"));
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/b"), nFrom));
  EXPECT_GE(m_client->IndexOf("LoadError -3 ERR_ABORTED " + Url("/slow"), nFrom), 0);
  EXPECT_EQ(m_client->IndexOf("LoadEnd 200 " + Url("/slow")), -1);
}

TEST_F(BrowserLoad, AStoppedNavigationIsAbortedWithoutALoadEnd) {
  m_browser->GetMainFrame()->LoadURL(Url("/slow"));
  ASSERT_TRUE(PumpUntil([&] { return SlowAsked(); }));
  m_browser->StopLoad();
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadError -3 ERR_ABORTED " + Url("/slow")));
  ASSERT_TRUE(FlushLoop());
  EXPECT_TRUE(m_client->Starting("LoadEnd").empty());
  EXPECT_FALSE(m_browser->IsLoading());
}

// As the engine reports them, in order: the first page's address then its title, then the
// next page's, whether the navigation came from the client or from the page.
TEST_F(BrowserLoad, AddressAndTitleChangesArriveInOrder) {
  m_browser->GetMainFrame()->LoadURL(Url("/a"));
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/a")));
  m_browser->GetMainFrame()->ExecuteJavaScript("document.getElementById('next').click();", "", 1);
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/b")));
  // The engine may tell the new title after the load has ended, on a busy machine.
  ASSERT_TRUE(WaitForEvent(m_client.get(), "Title B"));
  std::vector<std::string> seen;
  for (const std::string& e : m_client->events)
    if (e.rfind("Address", 0) == 0 || e.rfind("Title", 0) == 0) seen.push_back(e);
  const std::vector<std::string> expected = {"Address " + Url("/a"), "Title A", "Address " + Url("/b"), "Title B"};
  EXPECT_EQ(seen, expected);
}

// The script runs in the page; its errors name the given script URL and lines counted from
// the given start.
TEST_F(BrowserLoad, ExecuteJavaScriptRunsInThePageWithItsUrlAndLine) {
  m_browser->GetMainFrame()->LoadURL(Url("/a"));
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/a")));
  m_browser->GetMainFrame()->ExecuteJavaScript(
      "try {\n  throw new Error('x');\n} catch (e) { document.title = e.line + ' ' + e.sourceURL; }",
      "http://scripts.example/answer.js", 40);
  EXPECT_TRUE(WaitForEvent(m_client.get(), "Title 41 http://scripts.example/answer.js"));
}

TEST_F(BrowserLoad, BackAndReloadActOnTheHistory) {
  m_browser->GetMainFrame()->LoadURL(Url("/a"));
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/a")));
  EXPECT_FALSE(m_browser->CanGoBack());
  m_browser->GetMainFrame()->LoadURL(Url("/b"));
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/b")));
  EXPECT_TRUE(m_browser->CanGoBack());
  size_t nFrom = m_client->events.size();
  m_browser->GoBack();
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/a"), nFrom));
  nFrom = m_client->events.size();
  m_browser->ReloadIgnoreCache();
  EXPECT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/a"), nFrom));
}

}  // namespace
