// A browser's life: asynchronous creation into a child window of ours, the native window's
// destruction closing it, and tasks posted to the UI thread.
#include <atomic>
#include <thread>

#include "BrowserTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

class BrowserLife : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
    m_server.Serve("/page", "<html><head><title>Page</title></head><body>hi</body></html>", 200, "text/html");
    ASSERT_TRUE(m_server.Start());
  }
  std::string Url(const std::string& strPath) const { return Narrow(m_server.Url(strPath)); }

  CTestHttpServer m_server;
  CParentWindow m_parent;
  CefRefPtr<CRecordingClient> m_client = new CRecordingClient();
};

TEST_F(BrowserLife, CreationIsAsynchronousAndTheWindowIsAChildAtTheRectangle) {
  CefWindowInfo info;
  info.SetAsChild(m_parent.Get(), RECT{30, 40, 430, 340});
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, m_client.get(), Url("/page"), CefBrowserSettings(), nullptr));
  EXPECT_TRUE(m_client->events.empty()) << "the browser came inside CreateBrowser";

  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/page")));
  EXPECT_EQ(m_client->events.front(), "AfterCreated");
  EXPECT_LT(m_client->IndexOf("AfterCreated"), m_client->IndexOf("LoadStart " + Url("/page")));
  EXPECT_TRUE(m_client->bAllOnUiThread);

  CefRefPtr<CefBrowser> browser = m_client->browsers.at(0);
  HWND hWnd = browser->GetHost()->GetWindowHandle();
  ASSERT_TRUE(IsWindow(hWnd));
  EXPECT_EQ(GetParent(hWnd), m_parent.Get());
  EXPECT_TRUE(GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD);
  RECT rc{};
  ASSERT_TRUE(GetWindowRect(hWnd, &rc));
  POINT topLeft{rc.left, rc.top};
  ScreenToClient(m_parent.Get(), &topLeft);
  EXPECT_EQ(topLeft.x, 30);
  EXPECT_EQ(topLeft.y, 40);
  EXPECT_EQ(rc.right - rc.left, 400);
  EXPECT_EQ(rc.bottom - rc.top, 300);

  EXPECT_TRUE(browser->GetMainFrame()->IsMain());
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), Url("/page"));
  EXPECT_TRUE(browser->GetMainFrame()->GetBrowser()->IsSame(browser));
  EXPECT_FALSE(browser->IsPopup());
  EXPECT_GT(browser->GetIdentifier(), 0);
}

TEST_F(BrowserLife, RefusedWithoutAClient) {
  CefWindowInfo info;
  info.SetAsChild(m_parent.Get(), RECT{0, 0, 100, 100});
  EXPECT_FALSE(CefBrowserHost::CreateBrowser(info, nullptr, Url("/page"), CefBrowserSettings(), nullptr));
}

TEST_F(BrowserLife, AParentGoneBeforeTheBrowserCameGivesNoBrowser) {
  CParentWindow shortLived;
  CefWindowInfo info;
  info.SetAsChild(shortLived.Get(), RECT{0, 0, 100, 100});
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, m_client.get(), Url("/page"), CefBrowserSettings(), nullptr));
  DestroyWindow(shortLived.Get());
  // A task posted after the creation runs after it: by then the browser would have come.
  ASSERT_TRUE(FlushLoop());
  EXPECT_TRUE(m_client->events.empty());
  EXPECT_EQ(m_client->HasOneRef(), true) << "the runtime still holds the client";
}

// Destroying the native window closes the browser there and then: the client is asked,
// told it is the end, and hears nothing more; the runtime lets go of browser and client.
TEST_F(BrowserLife, DestroyingTheWindowClosesTheBrowserInOrder) {
  CefRefPtr<CefBrowser> browser = CreateAndWait(m_client.get(), m_parent.Get(), Url("/page"));
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/page")));
  browser->GetMainFrame()->LoadURL(Url("/page"));  // a load under way when the window goes

  HWND hWnd = browser->GetHost()->GetWindowHandle();
  const size_t nBefore = m_client->events.size();
  ASSERT_TRUE(DestroyWindow(hWnd));
  ASSERT_EQ(m_client->events.size(), nBefore + 2);
  EXPECT_EQ(m_client->events[nBefore], "DoClose");
  EXPECT_EQ(m_client->events[nBefore + 1], "BeforeClose");
  EXPECT_EQ(browser->GetHost()->GetWindowHandle(), nullptr);
  EXPECT_FALSE(browser->GetMainFrame()->IsValid());

  // Nothing after the end, even from the engine's loop.
  ASSERT_TRUE(FlushLoop());
  EXPECT_EQ(m_client->events.size(), nBefore + 2);
  EXPECT_TRUE(browser->HasOneRef()) << "the runtime still holds the browser";
  EXPECT_TRUE(m_client->HasOneRef()) << "the runtime still holds the client";
  // Calls on a closed browser do nothing.
  browser->Reload();
  browser->GetMainFrame()->ExecuteJavaScript("1", "", 1);
}

TEST_F(BrowserLife, DestroyingTheParentClosesItsBrowser) {
  auto pParent = std::make_unique<CParentWindow>();
  CefRefPtr<CefBrowser> browser = CreateAndWait(m_client.get(), pParent->Get(), Url("/page"));
  ASSERT_TRUE(browser);
  pParent.reset();
  EXPECT_GE(m_client->IndexOf("BeforeClose"), 0);
  EXPECT_EQ(browser->GetHost()->GetWindowHandle(), nullptr);
}

// Tasks from another thread run on the UI thread, in the order posted, and each is let go
// of once it has run.
TEST_F(BrowserLife, TasksFromAWorkerRunOnTheUiThreadInOrder) {
  struct SShared {
    std::vector<int> order;
    bool bAllOnUi = true;
    std::atomic<int> nReleased{0};
  } shared;
  class CStep : public CefTask {
   public:
    CStep(SShared* p, int n) : m_p(p), m_n(n) {}
    ~CStep() override { ++m_p->nReleased; }
    void Execute() override {
      if (!CefCurrentlyOn(TID_UI)) m_p->bAllOnUi = false;
      m_p->order.push_back(m_n);
    }
   private:
    SShared* m_p;
    int m_n;
    IMPLEMENT_REFCOUNTING(CStep);
  };
  bool bWorkerOnUi = true;
  bool bPosted = true;
  std::thread worker([&] {
    bWorkerOnUi = CefCurrentlyOn(TID_UI);
    for (int i = 0; i < 20; ++i) bPosted = CefPostTask(TID_UI, new CStep(&shared, i)) && bPosted;
    // Only the UI thread is carried.
    bPosted = !CefPostTask(TID_IO, new CStep(&shared, -1)) && bPosted;
  });
  worker.join();
  EXPECT_TRUE(CefCurrentlyOn(TID_UI));
  EXPECT_FALSE(bWorkerOnUi);
  EXPECT_TRUE(bPosted);
  ASSERT_TRUE(PumpUntil([&] { return shared.order.size() == 20 && shared.nReleased == 21; }));
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[i] = i;
  EXPECT_EQ(shared.order, expected);
  EXPECT_TRUE(shared.bAllOnUi);
}

}  // namespace
