#include "RuntimeBrowser.h"

#include <cmath>
#include <string>

#include "BrowserRegistry.h"
#include "Downloads.h"
#include "OriginWhitelist.h"
#include "PrewarmView.h"
#include "RuntimeState.h"
#include "ViewSettings.h"
#include "win32/WindowGlue.h"
#include "win32/kernel.h"

namespace {

const wchar_t kWindowClass[] = L"CefBrowserWindow";
int s_nLastId = 0;

LRESULT BrowserWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_DESTROY) {
    if (auto* pBrowser = reinterpret_cast<CRuntimeBrowser*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA))) {
      SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
      pBrowser->OnWindowDestroyed();
    }
  }
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

bool EnsureWindowClass() {
  WNDCLASSEXW existing;
  if (GetClassInfoExW(nullptr, kWindowClass, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = BrowserWindowProc;
  wc.lpszClassName = kWindowClass;
  return RegisterClassExW(&wc) != 0;
}

}  // namespace

CRuntimeBrowser::CRuntimeBrowser(CefRefPtr<CefClient> client, const CefBrowserSettings& settings,
                                 bool bPopup, HWND hOpener)
    : m_nId(++s_nLastId), m_client(client), m_settings(settings), m_bPopup(bPopup), m_hOpener(hOpener) {
  m_mainFrame = new CRuntimeFrame(this);
}

CRuntimeBrowser::~CRuntimeBrowser() {
  if (m_mainFrame) m_mainFrame->Detach();
  DropSubFrames();
}

CefRefPtr<CRuntimeBrowser> CRuntimeBrowser::Create(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                                   const CefBrowserSettings& settings,
                                                   WebKitWebView* pRelated, HWND hOpener) {
  WebKitWebContext* pContext = CRuntimeState::Get().GetWebContext();
  if (!pContext || !client || !EnsureWindowClass()) return nullptr;

  // A record nobody filled in still gives a window: a child when a parent is named.
  DWORD dwStyle = windowInfo.style;
  if (dwStyle == 0)
    dwStyle = windowInfo.parent_window ? WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE
                                       : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
  if ((dwStyle & WS_CHILD) && !IsWindow(windowInfo.parent_window)) {
    OutputDebugStringW(L"runtime: the parent window of a new browser is gone; no browser made\n");
    return nullptr;
  }

  CefRefPtr<CRuntimeBrowser> browser = new CRuntimeBrowser(client, settings, pRelated != nullptr, hOpener);
  HWND hWnd = CreateWindowExW(windowInfo.ex_style, kWindowClass, windowInfo.window_name.ToWString().c_str(),
                              dwStyle, windowInfo.x, windowInfo.y, windowInfo.width, windowInfo.height,
                              windowInfo.parent_window, windowInfo.menu, nullptr, nullptr);
  if (!hWnd) {
    OutputDebugStringW(L"runtime: the window of a new browser could not be made\n");
    return nullptr;
  }

  auto viewSettings = CGObjectRef<WebKitSettings>::Adopt(NewViewSettings(settings));
  WebKitSettings* pSettings = viewSettings.Get();
  // A pop-up shares its opener's web process; the first other browser shares the one the
  // runtime started early (PrewarmView.h), and every later one the oldest live browser's. A
  // web process of its own would cost a browser about 40 MB, for pages that are all the
  // game's: the login window keeps its browser while the game's runs beside it. The price is
  // that a web process that dies takes every browser's page with it; each browser is told
  // and may reload.
  WebKitWebView* pShareWith = pRelated ? pRelated : PrewarmView();
  if (!pShareWith)
    if (CRuntimeBrowser* pOldest = OldestLiveBrowser()) pShareWith = pOldest->View();
  GtkWidget* pView = pShareWith
      ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", pShareWith, "settings", pSettings, nullptr))
      : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", pContext, "settings", pSettings, nullptr));
  if (pShareWith && pShareWith != pRelated) DropPrewarmView();
  browser->m_view = CGObjectRef<WebKitWebView>::Sink(WEBKIT_WEB_VIEW(pView));
  browser->m_hWnd = hWnd;
  browser->ConnectSignals();
  WatchDownloads(pContext, browser->View(), browser->GetIdentifier());
  Win32WindowSetFillWidget(hWnd, pView);
  SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(browser.get()));
  RegisterLiveBrowser(browser);
  return browser;
}

void CRuntimeBrowser::Start(const CefString& url) {
  if (m_bClosed) return;
  CefRefPtr<CRuntimeBrowser> self(this);
  if (CefRefPtr<CefLifeSpanHandler> handler = m_client->GetLifeSpanHandler()) handler->OnAfterCreated(this);
  // The client may have closed the browser in OnAfterCreated.
  if (!m_bClosed && !url.empty() && !m_bPopup) {
    webkit_web_view_load_uri(m_view.Get(), url.ToString().c_str());
    ApplyCrossOriginAllowlist();
  }
}

void CRuntimeBrowser::ApplyCrossOriginAllowlist() {
  if (m_bClosed || !m_view.Get()) return;
  // The view's address, not its committed document's: the page that is about to come must
  // have its reads open before its first script runs. Until then the old document shares
  // them, as the engine keeps the list for a whole view.
  const std::vector<std::string> patterns = COriginWhitelist::Get().PatternsFor(webkit_web_view_get_uri(m_view.Get()));
  std::string strJoined;
  std::vector<const gchar*> list;
  for (const std::string& strPattern : patterns) {
    strJoined += strPattern + " ";
    list.push_back(strPattern.c_str());
  }
  if (strJoined == m_strAllowlist) return;
  m_strAllowlist = strJoined;
  list.push_back(nullptr);
  webkit_web_view_set_cors_allowlist(m_view.Get(), patterns.empty() ? nullptr : list.data());
}

void CRuntimeBrowser::OnWindowDestroyed() {
  if (m_bClosed) return;
  CefRefPtr<CRuntimeBrowser> self(this);  // the registry's reference goes below
  m_bClosed = true;
  // Nothing the engine does from here on (the load it cancels, say) reaches the client.
  m_signals.clear();
  CefRefPtr<CefLifeSpanHandler> handler = m_client->GetLifeSpanHandler();
  if (handler && !m_bDoCloseAsked) handler->DoClose(this);
  m_bDoCloseAsked = true;
  if (handler) handler->OnBeforeClose(this);
  handler = nullptr;

  m_mainFrame->Detach();
  DropSubFrames();
  if (m_hWnd) Win32WindowSetFillWidget(m_hWnd, nullptr);
  m_recentResources.clear();
  m_view.Reset();
  m_hWnd = nullptr;
  m_client = nullptr;
  UnregisterLiveBrowser(this);
}

void CRuntimeBrowser::ReportLoadingState(bool bLoading) {
  if (m_bClosed) return;
  if (CefRefPtr<CefLoadHandler> handler = m_client->GetLoadHandler())
    handler->OnLoadingStateChange(this, bLoading, CanGoBack(), CanGoForward());
}

bool CRuntimeBrowser::CanGoBack() { return !m_bClosed && webkit_web_view_can_go_back(m_view.Get()); }

void CRuntimeBrowser::GoBack() {
  if (!m_bClosed) webkit_web_view_go_back(m_view.Get());
}

bool CRuntimeBrowser::CanGoForward() { return !m_bClosed && webkit_web_view_can_go_forward(m_view.Get()); }

void CRuntimeBrowser::GoForward() {
  if (!m_bClosed) webkit_web_view_go_forward(m_view.Get());
}

bool CRuntimeBrowser::IsLoading() { return !m_bClosed && webkit_web_view_is_loading(m_view.Get()); }

void CRuntimeBrowser::Reload() {
  if (!m_bClosed) webkit_web_view_reload(m_view.Get());
}

void CRuntimeBrowser::ReloadIgnoreCache() {
  if (!m_bClosed) webkit_web_view_reload_bypass_cache(m_view.Get());
}

void CRuntimeBrowser::StopLoad() {
  if (!m_bClosed) webkit_web_view_stop_loading(m_view.Get());
}

bool CRuntimeBrowser::IsSame(CefRefPtr<CefBrowser> that) {
  return that && that->GetIdentifier() == m_nId;
}

bool CRuntimeBrowser::HasDocument() {
  return !m_bClosed && webkit_web_view_get_main_resource(m_view.Get()) != nullptr;
}

CefRefPtr<CefFrame> CRuntimeBrowser::GetFrame(int64 identifier) {
  if (identifier == m_mainFrame->GetIdentifier()) return m_mainFrame.get();
  auto it = m_subFrames.find(identifier);
  return it == m_subFrames.end() ? nullptr : it->second.get();
}

CefRefPtr<CefFrame> CRuntimeBrowser::GetFrame(const CefString& name) {
  return name.empty() ? m_mainFrame.get() : nullptr;
}

void CRuntimeBrowser::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  identifiers.assign(1, m_mainFrame->GetIdentifier());
  for (const auto& entry : m_subFrames) identifiers.push_back(entry.first);
}

// The engine tells the renderer side no frame names; sub-frames answer the empty name too.
void CRuntimeBrowser::GetFrameNames(std::vector<CefString>& names) { names.assign(GetFrameCount(), CefString()); }

void CRuntimeBrowser::DropSubFrames() {
  for (auto& entry : m_subFrames) entry.second->Detach();
  m_subFrames.clear();
}

void CRuntimeBrowser::CloseBrowser(bool force_close) {
  if (m_bClosed) return;
  CefRefPtr<CRuntimeBrowser> self(this);
  if (!force_close) {
    m_bDoCloseAsked = true;
    CefRefPtr<CefLifeSpanHandler> handler = m_client->GetLifeSpanHandler();
    if (handler && handler->DoClose(this)) return;  // the client closes the window itself
  }
  if (m_hWnd) DestroyWindow(m_hWnd);
}

void CRuntimeBrowser::SetFocus(bool focus) {
  if (!m_bClosed && focus) gtk_widget_grab_focus(GTK_WIDGET(m_view.Get()));
}

void CRuntimeBrowser::SetWindowVisibility(bool visible) {
  if (m_hWnd) ShowWindow(m_hWnd, visible ? SW_SHOW : SW_HIDE);
}

CefRefPtr<CefRequestContext> CRuntimeBrowser::GetRequestContext() { return CefRequestContext::GetGlobalContext(); }

// The runtime's zoom level is a power of 1.2; the engine's is the factor itself.
double CRuntimeBrowser::GetZoomLevel() {
  if (m_bClosed) return 0.0;
  return std::log(webkit_web_view_get_zoom_level(m_view.Get())) / std::log(1.2);
}

void CRuntimeBrowser::SetZoomLevel(double zoomLevel) {
  if (!m_bClosed) webkit_web_view_set_zoom_level(m_view.Get(), std::pow(1.2, zoomLevel));
}
