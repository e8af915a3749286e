#include "MainWndTestSupport.h"

#include <cstdlib>

#include "DesktopRecorder.h"

#include "app/SkinLoader.h"
#include "kit/UIManager.h"
#include "support/WideText.h"
#include "ui/win32/WindowTestSupport.h"

namespace mainwndtest {

namespace {

std::string Narrow(const CefString& str) { return str.ToString(); }

// The page's own answer functions report back through the bridge, naming the frame they ran
// in, so a test hears where an answer arrived.
std::string AnswerFunctions(const char* pszWhere) {
  const std::string strWhere = pszWhere;
  return "<script>"
         "function ReturnMac(c, v) { JsCallWindowsClient('answer', '" + strWhere + "|' + c + '|' + v); }"
         "function ReturnProcessList(c, v) { JsCallWindowsClient('answer', '" + strWhere + "|' + c + '|' + v); }"
         "</script>";
}

}  // namespace

bool SSeen::HasMessage(const std::string& strCommand, const std::string& strEntry1) const {
  for (const SHeardMessage& m : messages)
    if (m.entries.size() > 1 && m.entries[0] == strCommand && m.entries[1] == strEntry1) return true;
  return false;
}

size_t SSeen::CountLoadStarts(const std::string& strUrl) const {
  size_t n = 0;
  for (const std::string& s : loadStarts)
    if (s == strUrl) ++n;
  return n;
}

bool CObservedMainWnd::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                     const CefString& target_url, const CefString& target_frame_name,
                                     CefLifeSpanHandler::WindowOpenDisposition target_disposition,
                                     bool user_gesture, const CefPopupFeatures& popupFeatures,
                                     CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                                     CefBrowserSettings& settings, bool* no_javascript_access) {
  const bool bCancel =
      CMainWnd::OnBeforePopup(browser, frame, target_url, target_frame_name, target_disposition, user_gesture,
                              popupFeatures, windowInfo, client, settings, no_javascript_access);
  m_pSeen->popups.push_back(Narrow(target_url));
  if (!bCancel) m_pSeen->bAllPopupsCancelled = false;
  return bCancel;
}

void CObservedMainWnd::OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  m_pSeen->browser = browser;
  m_pSeen->loadStarts.push_back(Narrow(frame->GetURL()));
  CMainWnd::OnLoadStart(browser, frame);
}

void CObservedMainWnd::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  m_pSeen->browser = browser;
  m_pSeen->loadEnds.push_back(Narrow(frame->GetURL()));
  CMainWnd::OnLoadEnd(browser, frame, httpStatusCode);
}

bool CObservedMainWnd::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                                CefProcessId source_process,
                                                CefRefPtr<CefProcessMessage> message) {
  SHeardMessage heard;
  heard.strName = Narrow(message->GetName());
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  for (size_t i = 0; args && i < args->GetSize(); ++i) heard.entries.push_back(Narrow(args->GetString(i)));
  heard.strFrameUrl = frame ? Narrow(frame->GetURL()) : std::string();
  heard.bFromMain = frame && frame->IsMain();
  heard.bAnswer = CMainWnd::OnProcessMessageReceived(browser, frame, source_process, message);
  m_pSeen->messages.push_back(heard);
  return heard.bAnswer;
}

std::vector<std::string> DesktopRecord() { return desktoptest::RecordedLines(); }

namespace {
CBoxAnswerer* s_pAnswerer = nullptr;
}  // namespace

CBoxAnswerer::CBoxAnswerer(std::vector<std::wstring> buttons) : m_buttons(std::move(buttons)) {
  s_pAnswerer = this;
  m_timer = SetTimer(nullptr, 0, 50, &CBoxAnswerer::OnTick);
}

CBoxAnswerer::~CBoxAnswerer() {
  KillTimer(nullptr, m_timer);
  s_pAnswerer = nullptr;
}

bool CBoxAnswerer::Done() const {
  return m_nNext == m_buttons.size() && FindWindowExW(nullptr, nullptr, L"#32770", nullptr) == nullptr;
}

void CALLBACK CBoxAnswerer::OnTick(HWND, UINT, UINT_PTR, DWORD) {
  if (s_pAnswerer != nullptr) s_pAnswerer->Tick();
}

void CBoxAnswerer::Tick() {
  if (m_nNext >= m_buttons.size()) return;
  HWND hBox = FindWindowExW(nullptr, nullptr, L"#32770", nullptr);
  if (hBox == nullptr || !IsWindowVisible(hBox)) return;
  // The box answered last may still be on its way out: a new one is a new X window.
  const std::string strX = wintest::XWindowOfClass("#32770");
  if (strX.empty() || strX == m_strAnsweredX) return;
  // Let the window manager place and focus it before the pointer goes there.
  if (++m_nTicksShown < 3) return;
  m_nTicksShown = 0;
  wchar_t szCaption[256] = {};
  wchar_t szText[512] = {};
  GetWindowTextW(hBox, szCaption, 256);
  if (HWND hStatic = FindWindowExW(hBox, nullptr, L"Static", nullptr)) GetWindowTextW(hStatic, szText, 512);
  seen.push_back(std::wstring(szCaption) + L"|" + szText);
  HWND hButton = FindWindowExW(hBox, nullptr, L"Button", m_buttons[m_nNext].c_str());
  ++m_nNext;
  m_strAnsweredX = strX;
  if (hButton == nullptr) return;
  RECT rc;
  GetWindowRect(hButton, &rc);
  wintest::RunLater(wintest::MoveTo(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}) + " click 1");
}

void MainWndTest::SetUp() {
  ASSERT_TRUE(desktoptest::RecorderReady());
  desktoptest::ClearRecord();
  if (!browsertest::EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  ASSERT_TRUE(m_folder.Valid());
  // The skins from the archive linked into the test program, as start-up loads them (again
  // for every test: other skin tests of this program read theirs from the source tree).
  DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
  LoadSkins();
  // The site's domain suffix is the build's, whatever the environment says.
  unsetenv("ZQGAME_SERVICE_ORIGIN");

  // The game page names the server's port, known only once it listens.
  m_server.Get("/game", [this](const httplib::Request&, httplib::Response& response) {
    response.set_content("<html><head><title>Game</title>" + AnswerFunctions("main") + "</head><body>"
                         "<iframe src='" + Url("/child") + "'></iframe>"
                         "<iframe src='" + OtherHostUrl("/child") + "'></iframe></body></html>",
                         "text/html");
  });
  m_server.Serve("/child", "<html><head>" + AnswerFunctions("sub") + "</head><body>child</body></html>", 200,
                 "text/html");
  m_server.Serve("/hb", "ok");
  ASSERT_TRUE(m_server.Start());

  wintest::EnsureClass(L"ZQTest_Login");
  m_hLogin = CreateWindowExW(0, L"ZQTest_Login", L"login", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
  ASSERT_NE(m_hLogin, nullptr);
  wintest::Recorded().clear();

  CClientContext& context = *CClientContext::Instance();
  context.m_hMainWnd = m_hLogin;
  context.m_strPlayUrl = testtext::Wide(Url("/game")).c_str();
  context.m_strToken = L"";
  context.m_strUid = L"";
  context.m_strPayUrl = L"http://pay.example/pay?appkey=k";
  context.m_strHomeUrl = L"http://home.example/";
  context.m_strForumUrl = L"http://forum.example/gift";
  context.m_strTokenUrl = L"http://token.example/micro/token";
  context.m_strHeartbeatUrl = testtext::Wide(Url("/hb")).c_str();
  context.m_strMac = kTestMac;
  context.m_strProcessList = kTestProcessList;
  context.m_strConfigPath = testtext::Wide(m_folder / "Config.ini").c_str();
  g_bMainVisible = 1;
}

void MainWndTest::TearDown() {
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  if (m_hLogin != nullptr && IsWindow(m_hLogin)) DestroyWindow(m_hLogin);
  browsertest::FlushLoop();
  unsetenv("ZQGAME_TIMER_MS");
}

::testing::AssertionResult MainWndTest::Open(const char* pszTimerMs, bool bWaitForGame) {
  if (pszTimerMs != nullptr)
    setenv("ZQGAME_TIMER_MS", pszTimerMs, 1);
  else
    unsetenv("ZQGAME_TIMER_MS");
  m_pWnd = new CObservedMainWnd(&m_seen);
  m_hWnd = m_pWnd->Create(nullptr, L"苍岚剑途", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 0, 800, 572);
  if (m_hWnd == nullptr) return ::testing::AssertionFailure() << "the main window was not created";
  m_pWnd->CenterWindow();
  ::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
  if (!bWaitForGame) return ::testing::AssertionSuccess();
  auto Loaded = [&](const std::string& strUrl) {
    for (const std::string& s : m_seen.loadEnds)
      if (s == strUrl) return true;
    return false;
  };
  if (!browsertest::PumpUntil([&] {
        return Loaded(Url("/game")) && Loaded(Url("/child")) && Loaded(OtherHostUrl("/child")) &&
               m_pWnd->GetShownTitle() == L"Game";
      }))
    return ::testing::AssertionFailure() << "the game page and its two sub-frames did not load; "
                                         << m_seen.loadEnds.size() << " loads ended";
  return ::testing::AssertionSuccess();
}

std::string MainWndTest::Url(const std::string& strPath) const { return browsertest::Narrow(m_server.Url(strPath)); }

std::string MainWndTest::OtherHostUrl(const std::string& strPath) const {
  return "http://localhost:" + std::to_string(m_server.Port()) + strPath;
}

CefRefPtr<CefFrame> MainWndTest::FrameAt(const std::string& strUrl) const {
  if (!m_seen.browser) return nullptr;
  std::vector<int64> ids;
  m_seen.browser->GetFrameIdentifiers(ids);
  for (int64 id : ids) {
    CefRefPtr<CefFrame> frame = m_seen.browser->GetFrame(id);
    if (frame && !frame->IsMain() && frame->GetURL().ToString() == strUrl) return frame;
  }
  return nullptr;
}

DuiLib::CControlUI* MainWndTest::Control(LPCTSTR pszName) const {
  return m_pWnd->GetPaintManager().FindControl(pszName);
}

std::wstring MainWndTest::ControlText(LPCTSTR pszName) const {
  DuiLib::CControlUI* pControl = Control(pszName);
  return pControl != nullptr ? std::wstring(pControl->GetText().GetData()) : L"<no control>";
}

void MainWndTest::Click(LPCTSTR pszName) const {
  const RECT rc = Control(pszName)->GetPos();
  const POINT pt = wintest::ScreenPointOf(m_hWnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  wintest::RunLater(wintest::MoveTo(pt) + " click 1");
}

::testing::AssertionResult MainWndTest::RunAndSettle(CefRefPtr<CefFrame> frame, const std::string& strScript) {
  if (!frame) return ::testing::AssertionFailure() << "no frame to run in";
  const std::string strRun = std::to_string(++m_nRuns);
  frame->ExecuteJavaScript(strScript, frame->GetURL(), 1);
  frame->ExecuteJavaScript("JsCallWindowsClient('marker', '" + strRun + "');", frame->GetURL(), 1);
  if (!browsertest::PumpUntil([&] { return m_seen.HasMessage("marker", strRun); }))
    return ::testing::AssertionFailure() << "the marker call never reached the window";
  CefRefPtr<CefFrame> main = m_seen.browser->GetMainFrame();
  main->ExecuteJavaScript("JsCallWindowsClient('settled', '" + strRun + "');", main->GetURL(), 1);
  if (!browsertest::PumpUntil([&] { return m_seen.HasMessage("settled", strRun); }))
    return ::testing::AssertionFailure() << "the settling call never reached the window";
  return ::testing::AssertionSuccess();
}

std::vector<std::string> MainWndTest::MessagesSince(size_t nFrom) const {
  std::vector<std::string> out;
  for (size_t i = nFrom; i < m_seen.messages.size(); ++i) {
    const SHeardMessage& m = m_seen.messages[i];
    if (!m.entries.empty() && (m.entries[0] == "marker" || m.entries[0] == "settled")) continue;
    std::string strLine = m.strName + " [";
    for (size_t j = 0; j < m.entries.size(); ++j) strLine += (j ? "|" : "") + m.entries[j];
    out.push_back(strLine + "] from " + (m.bFromMain ? "main" : "sub"));
  }
  return out;
}

}  // namespace mainwndtest
