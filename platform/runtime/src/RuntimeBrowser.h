// The runtime's browser: a child (or top-level) window of the Win32 layer holding one
// WebKitWebView on the runtime's web context, the client it reports to, and its frames.
// Everything here runs on the UI thread.
//
// Life: Create makes the window and the view and registers the browser (the runtime's
// reference); Start tells the client (OnAfterCreated) and begins the load. Destroying the
// window closes the browser: the view's signal handlers go first, so no engine event can
// reach the client afterwards, then DoClose and OnBeforeClose, then the view and the
// runtime's references.
#pragma once

#include <webkit2/webkit2.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "win32/GObjectHolder.h"
#include "RuntimeFrame.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_client.h"
#include "runtime/cef_jsdialog_handler.h"

class CRuntimeBrowser : public CefBrowser, public CefBrowserHost {
 public:
  // Null when the window cannot be made (a parent that is gone, say). pRelated: the opener's
  // view for a pop-up, which then shares the opener's web process.
  static CefRefPtr<CRuntimeBrowser> Create(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                           const CefBrowserSettings& settings, WebKitWebView* pRelated,
                                           HWND hOpener);
  // OnAfterCreated, then the load of url (none for an empty url, or for a pop-up, whose
  // first load the engine starts itself).
  void Start(const CefString& url);

  WebKitWebView* View() const { return m_view.Get(); }
  CefRefPtr<CefClient> Client() const { return m_client; }
  CefRefPtr<CRuntimeFrame> MainFrame() const { return m_mainFrame; }
  const CefBrowserSettings& Settings() const { return m_settings; }

  // The browser's window received WM_DESTROY.
  void OnWindowDestroyed();
  // Gives the view the cross-origin whitelist's targets for the address it shows or loads now
  // (OriginWhitelist.h); none for any other.
  void ApplyCrossOriginAllowlist();

  // Engine events (BrowserEvents.cpp).
  void OnLoadChanged(WebKitLoadEvent event);
  bool OnLoadFailed(const char* pszFailingUri, const GError* pError);
  void OnUriChanged();
  void OnTitleChanged();
  bool OnDecidePolicy(WebKitPolicyDecision* pDecision, WebKitPolicyDecisionType type);
  GtkWidget* OnCreate(WebKitNavigationAction* pAction);
  void OnReadyToShow();
  void OnScriptClose();
  void OnWebProcessTerminated(WebKitWebProcessTerminationReason reason);
  void OnResourceLoadStarted(WebKitWebResource* pResource, WebKitURIRequest* pRequest);
  // A message of the renderer module (ProcessMessages.cpp): a process message or a frame
  // report. False for messages that are not the module's.
  bool OnUserMessage(WebKitUserMessage* pMessage);
  // Asks the renderer module to act in a sub-frame (ProcessMessages.cpp).
  void SendFrameCommand(const char* pszAction, int64 nFrameId, guint64 nDocument, const std::string& strText,
                        const std::string& strUrl, int nLine);
  bool OnScriptDialog(WebKitScriptDialog* pDialog);  // ScriptDialogs.cpp
  void AnswerScriptDialog(WebKitScriptDialog* pDialog, CefRefPtr<CefJSDialogCallback> callback);
  bool OnContextMenu(WebKitContextMenu* pMenu, GdkEvent* pEvent, WebKitHitTestResult* pHit);  // ContextMenu.cpp
  void OnContextMenuDismissed();
  // An item the client added to the context menu was chosen.
  void OnMenuCommand(int nCommand);

  // CefBrowser
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  bool CanGoBack() override;
  void GoBack() override;
  bool CanGoForward() override;
  void GoForward() override;
  bool IsLoading() override;
  void Reload() override;
  void ReloadIgnoreCache() override;
  void StopLoad() override;
  int GetIdentifier() override { return m_nId; }
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override { return m_bPopup; }
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override { return m_mainFrame.get(); }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return m_mainFrame.get(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override { return 1 + m_subFrames.size(); }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;
  bool SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) override;

  // CefBrowserHost
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  void SetFocus(bool focus) override;
  void SetWindowVisibility(bool visible) override;
  CefWindowHandle GetWindowHandle() override { return m_hWnd; }
  CefWindowHandle GetOpenerWindowHandle() override { return m_hOpener; }
  CefRefPtr<CefClient> GetClient() override { return m_client; }
  CefRefPtr<CefRequestContext> GetRequestContext() override;
  double GetZoomLevel() override;
  void SetZoomLevel(double zoomLevel) override;

 private:
  CRuntimeBrowser(CefRefPtr<CefClient> client, const CefBrowserSettings& settings, bool bPopup,
                  HWND hOpener);
  ~CRuntimeBrowser();

  void ConnectSignals();
  void OnFrameReport(GVariant* pParameters);
  void DropSubFrames();
  // The HTTP status of the newest resource of the page with that address; 0 when none of
  // the recent ones has it or it had no HTTP response.
  int StatusOfRecentResource(const char* pszUri) const;
  void ReportLoadingState(bool bLoading);

  const int m_nId;
  CefRefPtr<CefClient> m_client;  // dropped at close
  const CefBrowserSettings m_settings;
  const bool m_bPopup;
  const HWND m_hOpener;
  HWND m_hWnd = nullptr;
  CGObjectRef<WebKitWebView> m_view;
  // After the view, so that they are disconnected before its reference goes.
  std::vector<CSignalConnection> m_signals;
  CefRefPtr<CRuntimeFrame> m_mainFrame;
  // The sub-frames the renderer module has reported, by the engine's frame identifier; gone
  // with the main frame's document, their own removal, or the web process.
  std::map<int64, CefRefPtr<CRuntimeFrame>> m_subFrames;
  // The page's newest resources: the renderer side cannot see a sub-frame document's
  // response, the view's resources can.
  std::deque<CGObjectRef<WebKitWebResource>> m_recentResources;
  std::string m_strAllowlist;  // the patterns the view has, joined; empty for none
  bool m_bClosed = false;
  bool m_bDoCloseAsked = false;
  bool m_bLoadFailed = false;  // the load under way failed: no OnLoadEnd for it
  CefRefPtr<CefContextMenuParams> m_menuParams;  // of the last menu, for its commands

  IMPLEMENT_REFCOUNTING(CRuntimeBrowser);
};
