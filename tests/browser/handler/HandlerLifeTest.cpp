// The handler's life with a real browser: pop-ups as the owner answers, closing from any
// thread, and process messages answered by the owner.
#include <atomic>
#include <thread>

#include "HandlerTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;
using namespace handlertest;

namespace {

class HandlerLife : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
    m_server.Serve("/opener", "<html><head><title>Opener</title></head><body>o</body></html>", 200, "text/html");
    m_server.Serve("/target", "<html><head><title>Target</title></head></html>", 200, "text/html");
    ASSERT_TRUE(m_server.Start());
    ASSERT_TRUE(CreateWithHandler(m_hb, m_parent.Get(), Url("/opener")));
    ASSERT_TRUE(WaitForOwner(m_hb.owner, "LoadEnd 200 " + Url("/opener")));
    m_hOpenerWnd = m_hb.browser->GetHost()->GetWindowHandle();
  }
  void TearDown() override {
    for (CefRefPtr<CefBrowser> b : {m_hb.browser, m_hb.control.Browser()})
      if (b && b->GetHost()->GetWindowHandle()) DestroyWindow(b->GetHost()->GetWindowHandle());
  }
  std::string Url(const std::string& strPath) const { return Narrow(m_server.Url(strPath)); }

  CTestHttpServer m_server;
  CParentWindow m_parent;
  SHandlerBrowser m_hb;
  HWND m_hOpenerWnd = nullptr;
};

TEST_F(HandlerLife, PopupsAreAnsweredExactlyAsTheOwnerSays) {
  // Cancelled: the owner heard the target, and no browser came.
  m_hb.owner.bCancelPopups = true;
  size_t nFrom = m_hb.owner.events.size();
  m_hb.browser->GetMainFrame()->ExecuteJavaScript("window.open('/target');", "", 1);
  ASSERT_TRUE(WaitForOwner(m_hb.owner, "Popup " + Url("/target"), nFrom));
  ASSERT_TRUE(FlushLoop());
  EXPECT_EQ(m_hb.control.nSetBrowserCalls, 1u);

  // Allowed: the pop-up keeps the opener's client, so the handler and its control now serve
  // the newer browser.
  m_hb.owner.bCancelPopups = false;
  nFrom = m_hb.owner.events.size();
  m_hb.browser->GetMainFrame()->ExecuteJavaScript("window.open('/target');", "", 1);
  ASSERT_TRUE(WaitForOwner(m_hb.owner, "Popup " + Url("/target"), nFrom));
  ASSERT_TRUE(PumpUntil([&] { return m_hb.control.nSetBrowserCalls == 2; }));
  EXPECT_FALSE(m_hb.control.Browser()->IsSame(m_hb.browser));
  EXPECT_TRUE(WaitForOwner(m_hb.owner, "Title Target", nFrom));
}

TEST_F(HandlerLife, DestroyBrowserWindowFromAWorkerReturnsAndTheUiThreadCloses) {
  std::atomic<bool> bStillThere{false};
  std::thread worker([&] {
    m_hb.handler->DestroyBrowserWindow();
    // Nothing has run on the UI thread yet: this thread is not it, and the test's loop waits.
    bStillThere = true;
  });
  worker.join();
  EXPECT_TRUE(bStillThere);
  EXPECT_TRUE(IsWindow(m_hOpenerWnd)) << "the window goes only on the UI thread";
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(m_hOpenerWnd); }));
  EXPECT_EQ(m_hb.browser->GetHost()->GetWindowHandle(), nullptr);

  // After OnBeforeClose the handler let go of the browser: only the test and the control hold
  // it now.
  m_hb.control.SetBrowser(nullptr);
  ASSERT_TRUE(FlushLoop());
  EXPECT_TRUE(m_hb.browser->HasOneRef());
}

TEST_F(HandlerLife, DestroyBrowserWindowAfterTheCloseDoesNothing) {
  DestroyWindow(m_hOpenerWnd);
  ASSERT_FALSE(IsWindow(m_hOpenerWnd));
  // A window made now could be given the same handle value; it must stay.
  CParentWindow other;
  std::thread worker([&] { m_hb.handler->DestroyBrowserWindow(); });
  worker.join();
  m_hb.handler->DestroyBrowserWindow();
  ASSERT_TRUE(FlushLoop());
  EXPECT_TRUE(IsWindow(other.Get()));
  EXPECT_TRUE(IsWindow(m_parent.Get()));
}

// Whatever the name, the message reaches the owner with the frame that sent it, and the
// owner's answer is the handler's.
TEST_F(HandlerLife, AProcessMessageReachesTheOwnerAndItsAnswerIsTheHandlers) {
  struct SCase {
    const char* pszName;
    bool bHandled;
  };
  for (const SCase& c : {SCase{"jsCallMsg", true}, SCase{"jsCallMsg", false}, SCase{"anything else", true},
                         SCase{"", false}}) {
    SCOPED_TRACE(c.pszName);
    m_hb.owner.bHandleMessages = c.bHandled;
    const size_t nFrom = m_hb.owner.events.size();
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(c.pszName);
    EXPECT_EQ(m_hb.handler->OnProcessMessageReceived(m_hb.browser, m_hb.browser->GetMainFrame(), PID_RENDERER,
                                                     message),
              c.bHandled);
    EXPECT_EQ(m_hb.owner.IndexOf("Message " + std::string(c.pszName) + " from " + Url("/opener"), nFrom),
              static_cast<int>(nFrom));
  }
}

}  // namespace
