/*
 * Runs a real login window against one local HTTP server and records what the window hears. SetUp
 * points the client context at that server, OpenWindow creates a CWatchedLoginWnd, and its
 * overrides write each browser event into the fixture's SSeen. The helpers that wait pump the
 * message loop until those records change, so a test acts first and then waits on the record. The
 * server and its hold flag are shared by all tests of the program, which is why SetUp clears the
 * flag and TearDown releases it again.
 */
#include "LoginWndTestSupport.h"

#include <stdlib.h>

#include <atomic>
#include <chrono>

#include "DesktopRecorder.h"
#include "app/BuiltinAddresses.h"
#include "app/ClientContext.h"
#include "app/SkinLoader.h"
#include "bridge/BrowserWnd.h"
#include "kit/UIManager.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "ui/win32/WindowTestSupport.h"

using browsertest::Narrow;

namespace logintest {

namespace {

std::string FrameUrl(CefRefPtr<CefFrame> frame) {
  if (!frame) return "<no frame>";
  return frame->GetURL().ToString() + (frame->IsMain() ? "" : " (sub)");
}

// The one server of the test program: every built-in address points at it.
struct SServer {
  // Request handlers run on the server's threads while tests run on their own: bHold is guarded by
  // the mutex, and the request count is atomic so that it can be read without it.
  CTestHttpServer http;
  std::mutex mutex;
  std::condition_variable released;
  bool bHold = false;
  std::atomic<size_t> nLoginRequests{0};
};

SServer& Server() {
  // Built on the first call and never deleted, so the port and the handlers stay valid until the
  // process ends.
  static SServer* s_pServer = [] {
    auto* pServer = new SServer();
    pServer->http.Get("/client/index/qlzt/", [pServer](const httplib::Request&, httplib::Response& response) {
      // Counted before the wait, so a test can see that a held request has arrived.
      pServer->nLoginRequests += 1;
      std::unique_lock<std::mutex> lock(pServer->mutex);
      // Bounded, so a test that failed before releasing it cannot hold the server for ever.
      pServer->released.wait_for(lock, std::chrono::seconds(30), [pServer] { return !pServer->bHold; });
      response.set_content("<html><head><title>login</title></head><body>login page</body></html>", "text/html");
    });
    // A frame that calls the bridge with the arguments in its fragment (a JSON array).
    pServer->http.Serve("/frame",
                        "<html><body><script>"
                        "JsCallWindowsClient.apply(null, JSON.parse(decodeURIComponent(location.hash.slice(1))));"
                        "</script></body></html>",
                        200, "text/html");
    pServer->http.Serve("/other", "<html><body>other</body></html>", 200, "text/html");
    pServer->http.Serve("/webgameapi/index/", "<html><head><title>game</title></head><body>game</body></html>",
                        200, "text/html");
    // Differs from the path above only in letter case, so a page loaded from the wrong spelling
    // can be told apart by its body.
    pServer->http.Serve("/WEBGAMEAPI/index/", "<html><body>not the game</body></html>", 200, "text/html");
    if (!pServer->http.Start()) ADD_FAILURE() << "the test server did not start";
    return pServer;
  }();
  return *s_pServer;
}

}  // namespace

CWatchedLoginWnd::CWatchedLoginWnd(SSeen* pSeen) : m_pSeen(pSeen) {}

CWatchedLoginWnd::~CWatchedLoginWnd() { m_pSeen->bDeleted = true; }

void CWatchedLoginWnd::OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  if (!m_pSeen->browser) m_pSeen->browser = browser;
  m_pSeen->loadStarts.push_back(FrameUrl(frame));
  CLoginWnd::OnLoadStart(browser, frame);
}

void CWatchedLoginWnd::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  if (!m_pSeen->browser) m_pSeen->browser = browser;
  // Has to come before the push_back below: the empty list is what marks the first load end, and
  // later ones leave the value alone.
  if (m_pSeen->loadEnds.empty())
    m_pSeen->nHostSeenAtFirstLoadEnd = Seen(GetBrowserWnd()->GetHWND()) ? 1 : 0;
  m_pSeen->loadEnds.push_back(FrameUrl(frame));
  CLoginWnd::OnLoadEnd(browser, frame, httpStatusCode);
}

bool CWatchedLoginWnd::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) {
  // The window handles the message first, because its answer is part of the record. Once
  // WaitForMessage sees the new entry, that handling has returned.
  const bool bResult = CLoginWnd::OnProcessMessageReceived(browser, frame, source_process, message);
  m_pSeen->messageFrames.push_back(FrameUrl(frame));
  m_pSeen->messageResults.push_back(bResult);
  return bResult;
}

std::vector<std::string> DesktopLaunches() {
  std::vector<std::string> launches;
  for (const std::string& line : desktoptest::RecordedLines())
    if (line.rfind("ARG ", 0) == 0) launches.push_back(line.substr(4));
  return launches;
}

void LoginWindow::SetUp() {
  // A skip or a failed assertion here keeps the test body from running, but TearDown still runs,
  // so it has to cope with a window that was never made.
  if (!browsertest::EnsureRuntime()) GTEST_SKIP() << "no display for the engine";
  ASSERT_TRUE(desktoptest::RecorderReady());
  desktoptest::ClearRecord();
  SServer& server = Server();
  ASSERT_GT(server.http.Port(), 0);
  {
    std::lock_guard<std::mutex> lock(server.mutex);
    server.bHold = false;
  }
  // Comes before the BuiltinAddress calls below, so that the addresses stored in the context can
  // follow this origin. The final 1 replaces a value already in the environment.
  setenv("ZQGAME_SERVICE_ORIGIN", ("http://127.0.0.1:" + std::to_string(server.http.Port())).c_str(), 1);

  // The context as the remote configuration would leave it with every service on the server;
  // nobody logged in yet.
  CClientContext& context = *CClientContext::Instance();
  context.m_strTokenUrl = BuiltinAddress(EBuiltinAddress::TokenService);
  context.m_strHeartbeatUrl = BuiltinAddress(EBuiltinAddress::Heartbeat);
  context.m_strHomeUrl = testtext::Wide(Url("/home?a=1&b=2")).c_str();
  context.m_strServiceUrl = BuiltinAddress(EBuiltinAddress::CustomerService);
  context.m_strForumUrl = BuiltinAddress(EBuiltinAddress::Forum);
  context.m_strPayUrl = testtext::Wide(Url("/pay?appkey=k&x=1")).c_str();
  context.m_strPlayUrl = L"";
  context.m_strLoginArg1 = L"";
  context.m_strUid = L"";
  context.m_strToken = L"";
  context.m_strGameName = L"zqtest";

  // The skins from the archive linked into the test program, as start-up loads them (again
  // for every test: the other skin tests of this program read theirs from the source tree).
  DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
  LoadSkins();
}

void LoginWindow::TearDown() {
  // Goes first, so that no handler is still waiting on the hold while the windows are taken down.
  ReleaseLoginPage();
  // Searches afresh after each DestroyWindow, so several main windows are all closed, and none at
  // all ends the loop at once.
  for (HWND hMain; (hMain = FindWindowW(L"ZQGame_MainWnd", nullptr)) != nullptr;) DestroyWindow(hMain);
  if (m_hLogin != nullptr && IsWindow(m_hLogin)) DestroyWindow(m_hLogin);
  // The fixture's reference is dropped before the loop is flushed, so it is not what keeps the
  // browser alive.
  m_seen.browser = nullptr;
  // The windows' ends have been dispatched, and the quit message the login window posts
  // with its end is taken off the queue with them.
  browsertest::FlushLoop();
}

std::string LoginWindow::Url(const std::string& strPath) const {
  return "http://127.0.0.1:" + std::to_string(Server().http.Port()) + strPath;
}

// A failed assertion leaves only this method, so a caller that goes on to use m_pLogin should
// check for a fatal failure first.
void LoginWindow::OpenWindow(bool bWaitForPage) {
  m_pLogin = new CWatchedLoginWnd(&m_seen);
  m_hLogin = m_pLogin->Create(nullptr, L"苍岚剑途-登录", WS_POPUP, 0, 0, 0, 1622, 901);
  ASSERT_NE(m_hLogin, nullptr);
  m_pLogin->CenterWindow();
  m_pLogin->ShowWindow(true, true);
  SetFocus(m_hLogin);
  ASSERT_FALSE(wintest::WaitForXWindow("ZQGame_LoginWnd").empty());
  // Without the wait m_seen.browser may still be null, and RunInPage asserts on it.
  if (!bWaitForPage) return;
  ASSERT_TRUE(browsertest::PumpUntil([&] { return !m_seen.loadEnds.empty(); }))
      << "the login page did not load";
}

void LoginWindow::RunInPage(const std::string& strScript) {
  ASSERT_TRUE(m_seen.browser);
  m_seen.browser->GetMainFrame()->ExecuteJavaScript(strScript, "", 1);
}

// The arguments become a JSON array inside a single-quoted script string: {"a", "b"} gives
// ["a","b"], which travels percent-encoded in the fragment, and an empty list gives []. Nothing is
// escaped, so arguments must hold no quotes or backslashes. strOrigin has no trailing slash, as
// "/frame#" is appended to it.
void LoginWindow::CallFromSubFrame(const std::string& strOrigin, const std::vector<std::string>& args) {
  std::string strJson = "[";
  for (size_t i = 0; i < args.size(); ++i) strJson += (i ? ",\"" : "\"") + args[i] + "\"";
  strJson += "]";
  RunInPage("var f = document.createElement('iframe'); f.src = '" + strOrigin + "/frame#' + "
            "encodeURIComponent('" + strJson + "'); document.body.appendChild(f);");
}

::testing::AssertionResult LoginWindow::WaitForMessage(size_t nBefore) {
  if (browsertest::PumpUntil([&] { return m_seen.messageFrames.size() > nBefore; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no page command reached the window";
}

CWndUI* LoginWindow::BrowserArea() const {
  return static_cast<CWndUI*>(m_pLogin->GetPaintManager().FindControl(L"browserwnd"));
}

HWND LoginWindow::HostWindow() const { return m_pLogin->GetBrowserWnd()->GetHWND(); }

RECT LoginWindow::ExpectedHostRect() const {
  // Only the corner is converted and the size is added back: an area of (10, 20, 110, 70) in a
  // client area starting at (300, 200) gives (310, 220, 410, 270).
  const RECT rc = BrowserArea()->GetPos();
  POINT origin{rc.left, rc.top};
  ClientToScreen(m_hLogin, &origin);
  return RECT{origin.x, origin.y, origin.x + rc.right - rc.left, origin.y + rc.bottom - rc.top};
}

void LoginWindow::ClickButton(const wchar_t* pszName) {
  DuiLib::CControlUI* pButton = m_pLogin->GetPaintManager().FindControl(pszName);
  ASSERT_NE(pButton, nullptr) << Narrow(pszName);
  const RECT rc = pButton->GetPos();
  // Aims at the middle of the button: edges 10 and 50 give 30. The click is handed to RunLater, so
  // a caller waits for its effect instead of expecting it on return.
  const POINT pt = wintest::ScreenPointOf(m_hLogin, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  wintest::RunLater(wintest::MoveTo(pt) + " click 1");
}

// Call it before OpenWindow, and pass false there, since the page cannot finish loading while its
// answer is held.
void LoginWindow::HoldLoginPage() {
  std::lock_guard<std::mutex> lock(Server().mutex);
  Server().bHold = true;
}

void LoginWindow::ReleaseLoginPage() {
  {
    // The flag changes under the mutex, so a handler cannot miss it between its check and its
    // sleep. The lock ends before the notify, so a woken handler can take it at once.
    std::lock_guard<std::mutex> lock(Server().mutex);
    Server().bHold = false;
  }
  Server().released.notify_all();
}

// The count runs on through the whole program and is not reset in SetUp, so a test compares it
// with a value it took earlier.
size_t LoginWindow::LoginPageRequests() const { return Server().nLoginRequests; }

}  // namespace logintest
