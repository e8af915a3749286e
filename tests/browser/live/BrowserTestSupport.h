// What the browser tests share: the runtime brought up once per test process, a client that
// records every event as a line of text, a parent window, and running the message loop until
// something has happened. Real WebKit under the test command's X server.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/cef_app.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_client.h"
#include "runtime/cef_task.h"
#include "support/ScratchFolder.h"
#include "unit/net/TestHttpServer.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace browsertest {

// Runs the message loop until done() holds; false when the engine took longer than any
// healthy run does (timeoutMs).
bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs = 30000);

// Runs the loop until a task posted now has run: everything already queued has run too.
bool FlushLoop();

// Brings the runtime up on a cache folder of this process (once; later calls answer the first
// one's result). Tests that need a display skip without one.
bool EnsureRuntime();
std::string CacheFolder();

// Records what the runtime tells a client; what it answers is set by the test.
class CRecordingClient : public CefClient,
                         public CefLifeSpanHandler,
                         public CefLoadHandler,
                         public CefDisplayHandler,
                         public CefRequestHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name, WindowOpenDisposition target_disposition,
                     bool user_gesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     bool* no_javascript_access) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                   const CefString& errorText, const CefString& failedUrl) override;

  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;

  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allow_os_execution) override;
  ReturnValue OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> request, CefRefPtr<CefRequestCallback> callback) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) override;

  // "Message name [a|b|...] from <sender's URL>", " (sub)" added for a sub-frame.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) override;

  // Every event, "Name argument..." in the order they came; the browsers in creation order.
  std::vector<std::string> events;
  std::vector<CefRefPtr<CefBrowser>> browsers;
  std::vector<std::string> resources;  // URLs OnBeforeResourceLoad was asked about
  // The sending frames of the messages, in order.
  std::vector<CefRefPtr<CefFrame>> senders;
  bool bCancelPopups = true;
  bool bAllowProtocols = false;
  bool bAllOnUiThread = true;  // every callback came on the runtime's UI thread

  bool Has(const std::string& strEvent) const;
  // Index of the first event equal to strEvent at or after nFrom; -1 if none.
  int IndexOf(const std::string& strEvent, size_t nFrom = 0) const;
  size_t Count(const std::string& strEvent) const;
  // Events starting with strPrefix, in order.
  std::vector<std::string> Starting(const std::string& strPrefix) const;

 private:
  void Note(const std::string& strEvent);
  IMPLEMENT_REFCOUNTING(CRecordingClient);
};

// A shown top-level window of a plain class, to hold browsers; destroyed with the fixture.
class CParentWindow {
 public:
  CParentWindow(int nWidth = 800, int nHeight = 600);
  ~CParentWindow();
  CParentWindow(const CParentWindow&) = delete;
  CParentWindow& operator=(const CParentWindow&) = delete;
  HWND Get() const { return m_hWnd; }

 private:
  HWND m_hWnd = nullptr;
};

// Creates a browser as a child of parent at rect and waits for OnAfterCreated; null when it
// did not come.
CefRefPtr<CefBrowser> CreateAndWait(CRecordingClient* pClient, HWND hParent, const std::string& strUrl,
                                    RECT rect = RECT{0, 0, 640, 480});
// Waits until the client saw strEvent (counting from nFrom); failure text names the events.
::testing::AssertionResult WaitForEvent(CRecordingClient* pClient, const std::string& strEvent,
                                        size_t nFrom = 0);

std::string Narrow(const std::wstring& wide);

// What most tests start from: one page served on 127.0.0.1 at "/page", and a browser of the
// client's, a child of a parent window of its own, that has loaded it (status 200).
struct SOpenPage {
  CTestHttpServer server;
  CParentWindow parent;
  CefRefPtr<CefBrowser> browser;
  std::string strUrl;
};
::testing::AssertionResult OpenPage(SOpenPage& page, CRecordingClient* pClient, const std::string& strBody);

// For the download tests: the save dialog starts in the user's download folder, read once per
// process from the XDG configuration, and keeps its own settings, so both are pinned to
// folders of the test's (a "downloads" folder inside it, settings in memory). Call before the
// runtime comes up.
void PinSaveDialogTo(const CScratchFolder& folder);
// Serves "/page", whose one link (id "get") fetches "/file" as the attachment "report.txt".
void ServeDownloadPage(CTestHttpServer& server);

// The process ids of this process's descendants whose command is the engine's web process.
std::vector<pid_t> WebProcesses();

}  // namespace browsertest
