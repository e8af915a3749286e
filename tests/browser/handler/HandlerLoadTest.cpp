// What the handler forwards from loading and display, and the error page it shows itself.
#include <condition_variable>
#include <mutex>

#include "HandlerTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;
using namespace handlertest;

namespace {

std::string Page(const std::string& strTitle, const std::string& strBody = "") {
  return "<html><head><title>" + strTitle + "</title></head><body>" + strBody + "</body></html>";
}

// What the error page holds: the number of elements in its body, then the heading's text.
constexpr char kErrorPageShape[] =
    "document.body.querySelectorAll('*').length + '|' + document.body.children[0].tagName + '|' + "
    "document.body.textContent";

class HandlerLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
    m_server.Serve("/a", Page("A"), 200, "text/html");
    m_server.Serve("/titles", Page("First"), 200, "text/html");
      m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_bSlowAsked = true;
      m_cv.wait_for(lock, std::chrono::seconds(20), [this] { return m_bRelease; });
      res.set_content(Page("Slow"), "text/html");
    });
    ASSERT_TRUE(m_server.Start());
    ASSERT_TRUE(CreateWithHandler(m_hb, m_parent.Get(), ""));
  }
  void TearDown() override {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bRelease = true;
    }
    m_cv.notify_all();
    if (m_hb.browser && m_hb.browser->GetHost()->GetWindowHandle())
      DestroyWindow(m_hb.browser->GetHost()->GetWindowHandle());
  }
  std::string Url(const std::string& strPath) const { return Narrow(m_server.Url(strPath)); }
  ::testing::AssertionResult Load(const std::string& strUrl, const std::string& strUntil) {
    const size_t nFrom = m_hb.owner.events.size();
    m_hb.browser->GetMainFrame()->LoadURL(strUrl);
    return WaitForOwner(m_hb.owner, strUntil, nFrom);
  }

  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_bSlowAsked = false;
  bool m_bRelease = false;
  CTestHttpServer m_server;
  CParentWindow m_parent;
  SHandlerBrowser m_hb;
};

TEST_F(HandlerLoad, TitleAndAddressChangesReachTheOwnerInOrder) {
  ASSERT_TRUE(Load(Url("/a"), "LoadEnd 200 " + Url("/a")));
  // The engine may tell a page's title after its load has ended: the earlier page is heard
  // out before the next one starts.
  ASSERT_TRUE(WaitForOwner(m_hb.owner, "Title A"));
  const size_t nFrom = m_hb.owner.events.size();
  ASSERT_TRUE(Load(Url("/titles"), "Title First"));
  // The second title is set only once the first was heard: two changes close together may
  // reach the owner as the last one alone, which is the engine's way and not the handler's.
  m_hb.browser->GetMainFrame()->ExecuteJavaScript("document.title = 'Second';", "", 1);
  ASSERT_TRUE(WaitForOwner(m_hb.owner, "Title Second", nFrom));
  const int nAddress = m_hb.owner.IndexOf("Address " + Url("/titles"), nFrom);
  const int nFirst = m_hb.owner.IndexOf("Title First", nFrom);
  const int nSecond = m_hb.owner.IndexOf("Title Second", nFrom);
  ASSERT_GE(nAddress, 0);
  EXPECT_LT(nAddress, nFirst);
  EXPECT_LT(nFirst, nSecond);
  EXPECT_EQ(m_hb.owner.IndexOf("Title A", nFrom), -1) << "nothing of the earlier page comes again";
}

// The engine's own failure: the page's only content is the heading, and the failed URL stays
// the frame's address.
TEST_F(HandlerLoad, AHostThatCannotBeResolvedShowsTheErrorHeading) {
  const std::string strFailed = "http://zqgame-handler-test.invalid/page?a=1&b=2";
  ASSERT_TRUE(Load(strFailed, "LoadEnd 0 " + strFailed));
  EXPECT_EQ(ReadByTitle(m_hb, kErrorPageShape),
            "1|H2|Failed to load URL " + strFailed + " with error ERR_NAME_NOT_RESOLVED (-105).");
  EXPECT_EQ(m_hb.browser->GetMainFrame()->GetURL().ToString(), strFailed);
}

// The engine never reports a URL with raw markup characters (it percent-encodes them), so the
// handler is given one directly, with the real frame: what reaches the page must be text.
TEST_F(HandlerLoad, MarkupInTheFailedUrlAndTextShowsAsText) {
  ASSERT_TRUE(Load(Url("/a"), "LoadEnd 200 " + Url("/a")));
  const std::string strFailed = "http://x.invalid/<script>document.title='read:ran'</script>&amp;\"'<b>";
  const std::string strText = "ERR_<i>&";
  const size_t nFrom = m_hb.owner.events.size();
  m_hb.handler->OnLoadError(m_hb.browser, m_hb.browser->GetMainFrame(), ERR_FAILED, strText, strFailed);
  // The engine keeps the address in its percent-encoded form; the heading has the URL as given.
  ASSERT_TRUE(PumpUntil([&] { return !m_hb.owner.Starting("LoadEnd 0 http://x.invalid/", nFrom).empty(); }));
  EXPECT_EQ(ReadByTitle(m_hb, kErrorPageShape),
            "1|H2|Failed to load URL " + strFailed + " with error " + strText + " (-2).");
}

// The owner's OnBeforeBrowse hears every navigation before its request goes out, in the main
// frame, in a sub-frame and at a redirect; its true keeps the request from going out at all
// and the page as it was.
TEST_F(HandlerLoad, TheOwnerCancelsANavigationBeforeItsRequest) {
  size_t nGameAsked = 0;
  m_server.Get("/game", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++nGameAsked;
    res.set_content(Page("Game"), "text/html");
  });
  m_server.Get("/to-game", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(Url("/game")); });
  struct SCase {
    const char* name;
    std::string strScript;
    std::string strEvent;  // what the owner must hear
  };
  const SCase cases[] = {
      {"main frame", "location.href = '" + Url("/game?m") + "';", "BeforeBrowse " + Url("/game?m")},
      {"sub-frame", "var f = document.createElement('iframe'); f.src = '" + Url("/game?s") +
                        "'; document.body.appendChild(f);",
       "BeforeBrowse " + Url("/game?s")},
      {"redirect", "location.href = '" + Url("/to-game") + "';", "BeforeBrowse " + Url("/game") + " redirect"},
  };
  m_hb.owner.strCancelPrefix = Url("/game");
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Load(Url("/a"), "LoadEnd 200 " + Url("/a")));
    const size_t nFrom = m_hb.owner.events.size();
    m_hb.browser->GetMainFrame()->ExecuteJavaScript(c.strScript, Url("/a"), 1);
    ASSERT_TRUE(WaitForOwner(m_hb.owner, c.strEvent, nFrom));
    EXPECT_EQ(ReadByTitle(m_hb, "document.body.textContent + '|' + location.href"), "|" + Url("/a"));
    EXPECT_TRUE(m_hb.owner.Starting("LoadStart " + Url("/game"), nFrom).empty());
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  EXPECT_EQ(nGameAsked, 0u) << "a cancelled navigation still asked for the page";
}

TEST_F(HandlerLoad, ACancelledLoadLeavesThePageAsItWas) {
  ASSERT_TRUE(Load(Url("/a"), "LoadEnd 200 " + Url("/a")));
  // The engine's own -3: a load stopped before its document came.
  m_hb.browser->GetMainFrame()->LoadURL(Url("/slow"));
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bSlowAsked;
  }));
  m_hb.browser->StopLoad();
  ASSERT_TRUE(FlushLoop());
  // And a -3 handed to the handler directly, after which the page must still be the same.
  m_hb.handler->OnLoadError(m_hb.browser, m_hb.browser->GetMainFrame(), ERR_ABORTED, "ERR_ABORTED", Url("/slow"));
  ASSERT_TRUE(FlushLoop());
  EXPECT_EQ(ReadByTitle(m_hb, "document.body.textContent + '|' + location.href"), "|" + Url("/a"));
  EXPECT_TRUE(m_hb.owner.Starting("LoadEnd 0").empty()) << "no error page was loaded";
}

}  // namespace
