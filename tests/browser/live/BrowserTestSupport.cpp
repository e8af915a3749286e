/*
 * Runs the shared machinery of the live browser tests: it starts the engine, keeps the message
 * loop going while a test waits, and turns client callbacks into lines of text that tests compare
 * exactly. The usual path is EnsureRuntime, then CreateAndWait or OpenPage, then WaitForEvent,
 * which pumps messages until the recording client's event list holds the wanted line. Waiting and
 * callbacks share that list and the browser list without a lock, so the waits depend on callbacks
 * arriving through the pumped loop. The remaining helpers prepare download tests and find the
 * engine's web processes through /proc.
 */
#include "BrowserTestSupport.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace browsertest {

namespace {

LRESULT PlainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// A null frame gives a visible placeholder, so callbacks without a frame still leave a readable
// event line.
std::string Url(CefRefPtr<CefFrame> frame) { return frame ? frame->GetURL().ToString() : "<no frame>"; }

}  // namespace

std::string Narrow(const std::wstring& wide) { return CefString(wide).ToString(); }

// The condition is tested before the clock, so one that already holds returns true without
// dispatching a message. The elapsed time is an unsigned difference and survives the tick
// counter's wrap: from 0xFFFFFFF0 to 0x10 it is 32 ms. The timeout is looked at only between
// drains of the queue, so a slow message handler can stretch it.
bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs) {
  const DWORD dwStart = GetTickCount();
  while (!done()) {
    if (GetTickCount() - dwStart > dwTimeoutMs) return false;
    MSG msg;
    // Empties the whole queue before done() is asked again, so several events may have been
    // recorded by the time a wait ends.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Gives up the processor between polls; without it an idle wait would spin.
    Sleep(2);
  }
  return true;
}

bool FlushLoop() {
  class CFlag : public CefTask {
   public:
    explicit CFlag(bool* p) : m_p(p) {}
    void Execute() override { *m_p = true; }

   private:
    bool* m_p;
    IMPLEMENT_REFCOUNTING(CFlag);
  };
  bool bRan = false;
  // False means either that the post was refused, in which case nothing is pumped, or that the
  // task did not run within the default timeout.
  return CefPostTask(TID_UI, new CFlag(&bRan)) && PumpUntil([&] { return bRan; });
}

namespace {
// Set only when EnsureRuntime makes a folder itself. With ZQGAME_TEST_CACHE given it stays null,
// and CacheFolder() answers an empty string.
CScratchFolder* s_pCache = nullptr;

// Gives the browser process the switches a test process was started with
// (ZQGAME_TEST_SWITCHES, comma-separated), as the program's application does its own.
class CSwitchApp : public CefApp {
 public:
  void OnBeforeCommandLineProcessing(const CefString& process_type, CefRefPtr<CefCommandLine> command_line) override {
    const char* pszSwitches = getenv("ZQGAME_TEST_SWITCHES");
    // An empty process type stands for the browser process; other process types get no switches
    // from here.
    if (!process_type.empty() || !pszSwitches) return;
    std::string strSwitches = pszSwitches;
    for (size_t nStart = 0; nStart < strSwitches.size();) {
      size_t nEnd = strSwitches.find(',', nStart);
      if (nEnd == std::string::npos) nEnd = strSwitches.size();
      // Empty pieces are skipped: "a,,b" appends "a" from 0 to 1, nothing at 2, then "b" from 3 to
      // 4, and the next start of 5 ends the loop. Each piece is passed whole as a switch name,
      // with no splitting at "=".
      if (nEnd > nStart) command_line->AppendSwitch(strSwitches.substr(nStart, nEnd - nStart));
      nStart = nEnd + 1;
    }
  }

 private:
  IMPLEMENT_REFCOUNTING(CSwitchApp);
};

int s_nRuntime = -1;  // -1 not tried, 0 failed, 1 up
}  // namespace

std::string CacheFolder() { return s_pCache ? s_pCache->Path().string() : std::string(); }

bool EnsureRuntime() {
  if (s_nRuntime >= 0) return s_nRuntime == 1;
  const char* pszDisplay = getenv("DISPLAY");
  if (!pszDisplay || !*pszDisplay) {
    // A missing display is remembered like a failed start, so setting DISPLAY later in the same
    // process changes nothing.
    s_nRuntime = 0;
    return false;
  }
  // A test process may be told which cache folder to use (the cookie test runs two of them
  // on one folder); otherwise it keeps one of its own, removed at exit.
  CefSettings settings;
  settings.no_sandbox = 1;
  // Some of these browsers ask for hardware acceleration, which needs GTK's GL.
  settings.webkit_toolkit_gl = STATE_ENABLED;
  if (const char* pszCache = getenv("ZQGAME_TEST_CACHE")) {
    settings.cache_path = pszCache;
  } else {
    s_pCache = new CScratchFolder();
    // CacheFolder() reads s_pCache, so the folder has to be created first.
    settings.cache_path = CacheFolder();
  }
  s_nRuntime = CefInitialize(CefMainArgs(), settings, new CSwitchApp(), nullptr) ? 1 : 0;
  return s_nRuntime == 1;
}

void CRecordingClient::Note(const std::string& strEvent) {
  // One callback off the UI thread clears the flag for the rest of the client's life, so a test
  // can check it once at the end.
  if (!CefCurrentlyOn(TID_UI)) bAllOnUiThread = false;
  events.push_back(strEvent);
}

bool CRecordingClient::OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, const CefString& target_url,
                                     const CefString&, WindowOpenDisposition, bool, const CefPopupFeatures&,
                                     CefWindowInfo&, CefRefPtr<CefClient>& client, CefBrowserSettings&, bool*) {
  Note("Popup " + target_url.ToString() + " from " + Url(frame) + (client.get() == this ? " same-client" : ""));
  // True stops the popup. The client argument is left as it came, and the event only notes whether
  // it was this one.
  return bCancelPopups;
}

void CRecordingClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  // Popups land in this list as well as browsers made by CreateAndWait, which watches the list's
  // size to know that its browser has arrived.
  browsers.push_back(browser);
  Note(std::string("AfterCreated") + (browser->IsPopup() ? " popup" : ""));
}

bool CRecordingClient::DoClose(CefRefPtr<CefBrowser>) {
  Note("DoClose");
  // False lets the close go on, so OnBeforeClose can follow.
  return false;
}

void CRecordingClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  Note("BeforeClose");
  // Drops the client's reference to the closing browser. Later entries move down, so an index into
  // browsers is good only until a close.
  std::erase_if(browsers, [&](const CefRefPtr<CefBrowser>& b) { return b->IsSame(browser); });
}

void CRecordingClient::OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) {
  Note("LoadStart " + Url(frame));
}

void CRecordingClient::OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  Note("LoadEnd " + std::to_string(httpStatusCode) + " " + Url(frame));
}

void CRecordingClient::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, ErrorCode errorCode,
                                   const CefString& errorText, const CefString& failedUrl) {
  // The failed URL is recorded rather than the frame's, giving lines such as "LoadError -105
  // ERR_NAME_NOT_RESOLVED " followed by the address.
  Note("LoadError " + std::to_string(errorCode) + " " + errorText.ToString() + " " + failedUrl.ToString());
}

void CRecordingClient::OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, const CefString& url) {
  Note("Address " + url.ToString() + (frame && frame->IsMain() ? "" : " (not main)"));
}

void CRecordingClient::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
  Note("Title " + title.ToString());
}

void CRecordingClient::OnProtocolExecution(CefRefPtr<CefBrowser>, const CefString& url, bool& allow_os_execution) {
  // The incoming value is noted before the next line overwrites it with the test's answer.
  Note("Protocol " + url.ToString() + (allow_os_execution ? " came-allowed" : ""));
  allow_os_execution = bAllowProtocols;
}

CefRequestHandler::ReturnValue CRecordingClient::OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                                      CefRefPtr<CefRequest> request,
                                                                      CefRefPtr<CefRequestCallback>) {
  // Requests go to their own list, so the events list holds no line for them.
  resources.push_back(request->GetURL().ToString());
  return RV_CONTINUE;
}

void CRecordingClient::OnRenderProcessTerminated(CefRefPtr<CefBrowser>, TerminationStatus status) {
  Note("Terminated " + std::to_string(status));
}

bool CRecordingClient::OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame,
                                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) {
  std::string strArguments;
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  // The separator goes before every argument but the first: GetMac and early become
  // "GetMac|early".
  for (size_t i = 0; i < list->GetSize(); ++i) strArguments += (i ? "|" : "") + list->GetString(i).ToString();
  // Pushed together with the event, so the nth sender belongs to the nth "Message" line.
  senders.push_back(frame);
  Note("Message " + message->GetName().ToString() + " [" + strArguments + "] from " + Url(frame) +
       (frame && frame->IsMain() ? "" : " (sub)") + (source_process == PID_RENDERER ? "" : " (not renderer)"));
  return true;
}

bool CRecordingClient::Has(const std::string& strEvent) const { return IndexOf(strEvent) >= 0; }

// To see only what an action causes, take events.size() before it and pass that as nFrom; a start
// at the end of the list finds nothing until a new event comes.
int CRecordingClient::IndexOf(const std::string& strEvent, size_t nFrom) const {
  for (size_t i = nFrom; i < events.size(); ++i)
    if (events[i] == strEvent) return static_cast<int>(i);
  return -1;
}

size_t CRecordingClient::Count(const std::string& strEvent) const {
  return static_cast<size_t>(std::count(events.begin(), events.end(), strEvent));
}

std::vector<std::string> CRecordingClient::Starting(const std::string& strPrefix) const {
  std::vector<std::string> out;
  for (const std::string& e : events)
    if (e.rfind(strPrefix, 0) == 0) out.push_back(e);
  return out;
}

CParentWindow::CParentWindow(int nWidth, int nHeight) {
  WNDCLASSEXW existing;
  // The class is registered by the first window and reused by later ones, since a second
  // registration of the same name would fail.
  if (!GetClassInfoExW(nullptr, L"ZqBrowserTestParent", &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"ZqBrowserTestParent";
    RegisterClassExW(&wc);
  }
  m_hWnd = CreateWindowExW(0, L"ZqBrowserTestParent", L"browser test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                           nWidth, nHeight, nullptr, nullptr, nullptr, nullptr);
}

CParentWindow::~CParentWindow() {
  // The window may already be gone, for instance if the test destroyed it.
  if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

std::string EventsText(const CRecordingClient* pClient) {
  std::string text;
  for (const std::string& e : pClient->events) text += "\n  " + e;
  return text;
}

::testing::AssertionResult WaitForEvent(CRecordingClient* pClient, const std::string& strEvent, size_t nFrom) {
  // An event recorded earlier, at or after nFrom, satisfies the wait at once.
  if (PumpUntil([&] { return pClient->IndexOf(strEvent, nFrom) >= 0; })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no \"" << strEvent << "\" among:" << EventsText(pClient);
}

CefRefPtr<CefBrowser> CreateAndWait(CRecordingClient* pClient, HWND hParent, const std::string& strUrl, RECT rect) {
  CefWindowInfo info;
  info.SetAsChild(hParent, rect);
  // The browser can arrive during the call or later, so the count is taken beforehand: with one
  // browser open, the wait ends when the list reaches two.
  const size_t nBefore = pClient->browsers.size();
  if (!CefBrowserHost::CreateBrowser(info, pClient, strUrl, CefBrowserSettings(), nullptr)) return nullptr;
  if (!PumpUntil([&] { return pClient->browsers.size() > nBefore; })) return nullptr;
  return pClient->browsers.back();
}

}  // namespace browsertest

namespace browsertest {

::testing::AssertionResult OpenPage(SOpenPage& page, CRecordingClient* pClient, const std::string& strBody) {
  page.server.Serve("/page", strBody, 200, "text/html");
  if (!page.server.Start()) return ::testing::AssertionFailure() << "the page's server did not start";
  page.strUrl = Narrow(page.server.Url("/page"));
  page.browser = CreateAndWait(pClient, page.parent.Get(), page.strUrl);
  if (!page.browser) return ::testing::AssertionFailure() << "no browser for " << page.strUrl;
  // The match is on the exact text, so a page that loads with another status or ends at another
  // URL times out, and the failure lists what did happen.
  return WaitForEvent(pClient, "LoadEnd 200 " + page.strUrl);
}

void PinSaveDialogTo(const CScratchFolder& folder) {
  // The path is absolute and quoted, as the user-dirs format requires.
  folder.Write("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + (folder / "downloads") + "\"\n");
  std::filesystem::create_directories(folder / "downloads");
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
}

void ServeDownloadPage(CTestHttpServer& server) {
  server.Serve("/page", "<html><body><a id='get' href='/file'>get</a></body></html>", 200, "text/html");
  server.Get("/file", [](const httplib::Request&, httplib::Response& res) {
    // The attachment header makes the engine download the reply instead of showing it, and
    // supplies the suggested file name.
    res.set_header("Content-Disposition", "attachment; filename=\"report.txt\"");
    res.set_content("saved through the dialog", "application/octet-stream");
  });
}

// The process ids of this process's descendants whose command is the engine's web process.
std::vector<pid_t> WebProcesses() {
  // The whole process table is collected before ancestry is worked out, because /proc may list a
  // child before its parent.
  std::vector<std::pair<pid_t, pid_t>> parents;  // pid, parent
  std::vector<std::pair<pid_t, std::string>> names;
  if (DIR* pDir = opendir("/proc")) {
    while (dirent* pEntry = readdir(pDir)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(pEntry->d_name));
      // Entries that are not process ids, such as "self", convert to 0 and are skipped.
      if (pid <= 0) continue;
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string strStat;
      std::getline(stat, strStat);
      // A command name may itself contain parentheses, so the first "(" and the last ")" bound it:
      // "42 (a) b) S 7" gives the name "a) b", state S and parent 7. A process that exits before
      // its stat is read leaves an empty line and is skipped here.
      const size_t nClose = strStat.rfind(')');
      const size_t nOpen = strStat.find('(');
      if (nClose == std::string::npos || nOpen == std::string::npos) continue;
      int nParent = 0;
      char state = 0;
      if (std::sscanf(strStat.c_str() + nClose + 1, " %c %d", &state, &nParent) != 2) continue;
      parents.emplace_back(pid, nParent);
      names.emplace_back(pid, strStat.substr(nOpen + 1, nClose - nOpen - 1));
    }
    closedir(pDir);
  }
  auto descends = [&](pid_t pid) {
    // Climbs at most eight generations. A parent missing from the snapshot reads as 0, which ends
    // the climb with false.
    for (int nDepth = 0; nDepth < 8 && pid > 1; ++nDepth) {
      pid_t parent = 0;
      for (const auto& p : parents)
        if (p.first == pid) parent = p.second;
      if (parent == getpid()) return true;
      pid = parent;
    }
    return false;
  };
  std::vector<pid_t> out;
  // Linux keeps only 15 characters of a command name, so "WebKitWebProcess", with 16, shows up
  // without its last letter.
  for (const auto& n : names)
    if (n.second.rfind("WebKitWebProces", 0) == 0 && descends(n.first)) out.push_back(n.first);
  return out;
}

}  // namespace browsertest
