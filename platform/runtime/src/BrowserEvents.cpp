// What the engine does, told to the browser's client in the runtime's terms.
#include <cstring>
#include <string>
#include <utility>

#include "LoadErrors.h"
#include "RuntimeBrowser.h"
#include "RuntimeRequest.h"
#include "win32/kernel.h"
#include "win32/shellapi.h"

namespace {

// The trampolines: each signal's user data is the browser, whose handlers are disconnected
// before it closes (see CRuntimeBrowser::OnWindowDestroyed).
CRuntimeBrowser* Of(gpointer pData) { return static_cast<CRuntimeBrowser*>(pData); }

void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer pData) { Of(pData)->OnLoadChanged(event); }

gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* pszUri, GError* pError, gpointer pData) {
  return Of(pData)->OnLoadFailed(pszUri, pError);
}

void UriChanged(GObject*, GParamSpec*, gpointer pData) { Of(pData)->OnUriChanged(); }

void TitleChanged(GObject*, GParamSpec*, gpointer pData) { Of(pData)->OnTitleChanged(); }

gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* pDecision, WebKitPolicyDecisionType type,
                      gpointer pData) {
  return Of(pData)->OnDecidePolicy(pDecision, type);
}

GtkWidget* CreatePopup(WebKitWebView*, WebKitNavigationAction* pAction, gpointer pData) {
  return Of(pData)->OnCreate(pAction);
}

void ReadyToShow(WebKitWebView*, gpointer pData) { Of(pData)->OnReadyToShow(); }

void ScriptClose(WebKitWebView*, gpointer pData) { Of(pData)->OnScriptClose(); }

void WebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer pData) {
  Of(pData)->OnWebProcessTerminated(reason);
}

void ResourceLoadStarted(WebKitWebView*, WebKitWebResource* pResource, WebKitURIRequest* pRequest,
                         gpointer pData) {
  Of(pData)->OnResourceLoadStarted(pResource, pRequest);
}

gboolean ScriptDialog(WebKitWebView*, WebKitScriptDialog* pDialog, gpointer pData) {
  return Of(pData)->OnScriptDialog(pDialog);
}

gboolean ContextMenu(WebKitWebView*, WebKitContextMenu* pMenu, GdkEvent* pEvent, WebKitHitTestResult* pHit,
                     gpointer pData) {
  return Of(pData)->OnContextMenu(pMenu, pEvent, pHit);
}

void ContextMenuDismissed(WebKitWebView*, gpointer pData) { Of(pData)->OnContextMenuDismissed(); }

gboolean UserMessage(WebKitWebView*, WebKitUserMessage* pMessage, gpointer pData) {
  return Of(pData)->OnUserMessage(pMessage);
}

// Schemes the engine loads itself; a navigation to any other is the desktop's business.
bool EngineLoadsScheme(const char* pszUri) {
  static const char* const kSchemes[] = {"http", "https", "file", "data", "about", "blob", "javascript"};
  CGString scheme(g_uri_parse_scheme(pszUri));
  if (!scheme.Get()) return true;  // not an absolute URL: the engine reports it as it fails
  for (const char* pszScheme : kSchemes)
    if (g_ascii_strcasecmp(scheme.Get(), pszScheme) == 0) return true;
  return false;
}

}  // namespace

void CRuntimeBrowser::ConnectSignals() {
  gpointer pView = m_view.Get();
  m_signals.emplace_back(pView, "load-changed", G_CALLBACK(LoadChanged), this);
  m_signals.emplace_back(pView, "load-failed", G_CALLBACK(LoadFailed), this);
  m_signals.emplace_back(pView, "notify::uri", G_CALLBACK(UriChanged), this);
  m_signals.emplace_back(pView, "notify::title", G_CALLBACK(TitleChanged), this);
  m_signals.emplace_back(pView, "decide-policy", G_CALLBACK(DecidePolicy), this);
  m_signals.emplace_back(pView, "create", G_CALLBACK(CreatePopup), this);
  m_signals.emplace_back(pView, "ready-to-show", G_CALLBACK(ReadyToShow), this);
  m_signals.emplace_back(pView, "close", G_CALLBACK(ScriptClose), this);
  m_signals.emplace_back(pView, "web-process-terminated", G_CALLBACK(WebProcessTerminated), this);
  m_signals.emplace_back(pView, "resource-load-started", G_CALLBACK(ResourceLoadStarted), this);
  m_signals.emplace_back(pView, "script-dialog", G_CALLBACK(ScriptDialog), this);
  m_signals.emplace_back(pView, "context-menu", G_CALLBACK(ContextMenu), this);
  m_signals.emplace_back(pView, "context-menu-dismissed", G_CALLBACK(ContextMenuDismissed), this);
  m_signals.emplace_back(pView, "user-message-received", G_CALLBACK(UserMessage), this);
}

// STARTED: a provisional load began. COMMITTED: its document arrived, which is what the
// runtime calls the load's start. FINISHED: it is done, or it failed (then load-failed came
// first and there is no load end).
void CRuntimeBrowser::OnLoadChanged(WebKitLoadEvent event) {
  CefRefPtr<CRuntimeBrowser> self(this);
  // The client stays reachable through the call even if it closes the browser meanwhile.
  CefRefPtr<CefClient> client = m_client;
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      m_bLoadFailed = false;
      ReportLoadingState(true);
      break;
    case WEBKIT_LOAD_COMMITTED: {
      // The old document's frames went with it; the new one's are reported afresh, and so is
      // the new document's number, before any of its script runs.
      DropSubFrames();
      const gchar* pszUri = webkit_web_view_get_uri(m_view.Get());
      m_mainFrame->SetURL(CefString(pszUri ? pszUri : ""));
      m_mainFrame->SetDocument(0);
      if (CefRefPtr<CefLoadHandler> handler = client->GetLoadHandler())
        handler->OnLoadStart(this, m_mainFrame.get());
      break;
    }
    case WEBKIT_LOAD_FINISHED: {
      if (!m_bLoadFailed) {
        int nStatus = 0;
        if (WebKitWebResource* pResource = webkit_web_view_get_main_resource(m_view.Get()))
          if (WebKitURIResponse* pResponse = webkit_web_resource_get_response(pResource))
            nStatus = static_cast<int>(webkit_uri_response_get_status_code(pResponse));
        if (CefRefPtr<CefLoadHandler> handler = client->GetLoadHandler())
          handler->OnLoadEnd(this, m_mainFrame.get(), nStatus);
      }
      if (!m_bClosed) ReportLoadingState(false);
      break;
    }
    case WEBKIT_LOAD_REDIRECTED:
      break;
  }
}

bool CRuntimeBrowser::OnLoadFailed(const char* pszFailingUri, const GError* pError) {
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;
  const SLoadError error = pError ? MapLoadError(g_quark_to_string(pError->domain), pError->code)
                                  : MapLoadError(nullptr, 0);
  // No load end for it, a stopped load included. A load overtaken by a newer one fails
  // before the newer one starts, so this never takes the newer one's load end away.
  m_bLoadFailed = true;
  if (CefRefPtr<CefLoadHandler> handler = client->GetLoadHandler())
    handler->OnLoadError(this, m_mainFrame.get(), error.code, error.text, CefString(pszFailingUri));
  // Handled: the engine shows no error page of its own; the client decides what is shown.
  return TRUE;
}

void CRuntimeBrowser::OnUriChanged() {
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;
  const gchar* pszUri = webkit_web_view_get_uri(m_view.Get());
  if (!pszUri) return;
  ApplyCrossOriginAllowlist();
  if (CefRefPtr<CefDisplayHandler> handler = client->GetDisplayHandler())
    handler->OnAddressChange(this, m_mainFrame.get(), CefString(pszUri));
}

void CRuntimeBrowser::OnTitleChanged() {
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;
  const gchar* pszTitle = webkit_web_view_get_title(m_view.Get());
  // The engine clears the title while a new page loads; the runtime only reports titles.
  if (!pszTitle || !*pszTitle) return;
  if (CefRefPtr<CefDisplayHandler> handler = client->GetDisplayHandler())
    handler->OnTitleChange(this, CefString(pszTitle));
}

bool CRuntimeBrowser::OnDecidePolicy(WebKitPolicyDecision* pDecision, WebKitPolicyDecisionType type) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;  // the engine's default
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;
  WebKitNavigationAction* pAction =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(pDecision));
  WebKitURIRequest* pRequest = webkit_navigation_action_get_request(pAction);
  const char* pszUri = webkit_uri_request_get_uri(pRequest);
  if (!pszUri) return FALSE;

  if (!EngineLoadsScheme(pszUri)) {
    // Ignored before it starts: no load events, and the page stays as it was.
    webkit_policy_decision_ignore(pDecision);
    bool bAllow = false;
    if (CefRefPtr<CefRequestHandler> handler = client->GetRequestHandler())
      handler->OnProtocolExecution(this, CefString(pszUri), bAllow);
    if (bAllow) ShellExecuteW(nullptr, L"open", CefString(pszUri).ToWString().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return TRUE;
  }

  if (CefRefPtr<CefRequestHandler> handler = client->GetRequestHandler()) {
    CefRefPtr<CefRequest> request = NewReadOnlyRequest(pRequest);
    if (handler->OnBeforeBrowse(this, m_mainFrame.get(), request, webkit_navigation_action_is_redirect(pAction))) {
      webkit_policy_decision_ignore(pDecision);
      return TRUE;
    }
  }
  return FALSE;
}

// A page asks for a new browser. The engine waits for the answer: a new view that it loads
// the target into, or none (cancelled).
GtkWidget* CRuntimeBrowser::OnCreate(WebKitNavigationAction* pAction) {
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;
  WebKitURIRequest* pRequest = webkit_navigation_action_get_request(pAction);
  const char* pszUri = pRequest ? webkit_uri_request_get_uri(pRequest) : nullptr;
  const char* pszFrameName = webkit_navigation_action_get_frame_name(pAction);
  const bool bGesture = webkit_navigation_action_is_user_gesture(pAction);
  // A followed link opens a tab where the runtime has tabs; a script's window.open a pop-up.
  const cef_window_open_disposition_t disposition =
      webkit_navigation_action_get_navigation_type(pAction) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED
          ? WOD_NEW_FOREGROUND_TAB
          : WOD_NEW_POPUP;
  // The engine tells the window's features only once the new view exists (ready-to-show),
  // too late for the question: they are given as not set.
  const CefPopupFeatures features;
  CefWindowInfo windowInfo;
  windowInfo.SetAsPopup(nullptr, CefString());
  CefRefPtr<CefClient> popupClient = client;
  CefBrowserSettings settings = m_settings;
  bool bNoScriptAccess = false;

  if (CefRefPtr<CefLifeSpanHandler> handler = client->GetLifeSpanHandler()) {
    if (handler->OnBeforePopup(this, m_mainFrame.get(), CefString(pszUri), CefString(pszFrameName), disposition,
                               bGesture, features, windowInfo, popupClient, settings, &bNoScriptAccess))
      return nullptr;
  }
  // The engine has no way to keep the opener from the pop-up's scripts once they share a
  // process; the flag is accepted and has no effect.
  if (m_bClosed || !popupClient) return nullptr;
  CefRefPtr<CRuntimeBrowser> popup = Create(windowInfo, popupClient, settings, m_view.Get(), m_hWnd);
  if (!popup) return nullptr;
  popup->Start(CefString());
  return popup->m_bClosed ? nullptr : GTK_WIDGET(popup->View());
}

void CRuntimeBrowser::OnReadyToShow() {
  if (m_hWnd && (GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE)) ShowWindow(m_hWnd, SW_SHOW);
}

// window.close() from the page: closed as CloseBrowser would, the client asked first.
void CRuntimeBrowser::OnScriptClose() { CloseBrowser(false); }

void CRuntimeBrowser::OnWebProcessTerminated(WebKitWebProcessTerminationReason reason) {
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;
  // The engine tells a crash (a signal included: SIGKILL reads as a crash) from a process
  // it ended itself.
  DropSubFrames();  // the process that knew them is gone
  const cef_termination_status_t status =
      reason == WEBKIT_WEB_PROCESS_CRASHED ? TS_PROCESS_CRASHED : TS_PROCESS_WAS_KILLED;
  if (CefRefPtr<CefRequestHandler> handler = client->GetRequestHandler())
    handler->OnRenderProcessTerminated(this, status);
}

// Every resource of the page, the main document included. The engine reports a request that
// is already on its way and lets the browser side change nothing about it: neither the URL,
// nor the headers, nor whether it goes ahead (only a web-process extension can). So the
// client is asked as the runtime asks, with a read-only request; an answer of RV_CANCEL or a
// resource handler cannot be honoured and leaves one diagnostic line.
void CRuntimeBrowser::OnResourceLoadStarted(WebKitWebResource* pResource, WebKitURIRequest* pRequest) {
  // Kept for the load end of sub-frames (see StatusOfRecentResource); a page of many images
  // pushes old ones out, but a frame's document is asked for soon after it started.
  constexpr size_t kRecentResources = 64;
  m_recentResources.push_back(CGObjectRef<WebKitWebResource>::Ref(pResource));
  if (m_recentResources.size() > kRecentResources) m_recentResources.pop_front();
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;
  CefRefPtr<CefRequestHandler> handler = client->GetRequestHandler();
  if (!handler) return;
  CefRefPtr<CefRequest> request = NewReadOnlyRequest(pRequest);
  const cef_return_value_t answer = handler->OnBeforeResourceLoad(this, m_mainFrame.get(), request, nullptr);
  CefRefPtr<CefResourceHandler> resourceHandler =
      m_bClosed ? nullptr : handler->GetResourceHandler(this, m_mainFrame.get(), request);
  if (answer == RV_CANCEL || resourceHandler) {
    static bool s_bTold = false;
    if (!std::exchange(s_bTold, true))
      OutputDebugStringW(L"runtime: a request cannot be cancelled or answered by the client here\n");
  }
}
