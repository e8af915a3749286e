// Loading, display and requests: what the owner hears, the error page and the external
// scheme the desktop opens.
#include <cstring>
#include <string>

#include "browser/BrowserHandler.h"

// windows.h maps LoadString to LoadStringW, but the runtime's frame was declared before
// windows.h came in, so its member keeps the plain name.
#ifdef LoadString
#undef LoadString
#endif

namespace {

constexpr char kDesktopScheme[] = "spotify:";

// The runtime's name of how a web process ended: the error text of the page shown when the
// page keeps ending its process.
const char* TerminationStatusName(cef_termination_status_t status) {
  switch (status) {
    case TS_ABNORMAL_TERMINATION: return "TS_ABNORMAL_TERMINATION";
    case TS_PROCESS_WAS_KILLED: return "TS_PROCESS_WAS_KILLED";
    case TS_PROCESS_CRASHED: return "TS_PROCESS_CRASHED";
  }
  return "TS_UNKNOWN";
}

}  // namespace

std::string EscapeHtml(const std::string& strUtf8) {
  std::string out;
  out.reserve(strUtf8.size());
  for (char c : strUtf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string FormatLoadErrorPage(const CefString& failedUrl, const CefString& errorText, int nErrorCode) {
  std::string page = "<html><body><h2>Failed to load URL ";
  page += EscapeHtml(failedUrl.ToString());
  page += " with error ";
  page += EscapeHtml(errorText.ToString());
  page += " (";
  page += std::to_string(nErrorCode);
  page += ").</h2></body></html>";
  return page;
}

bool IsDesktopHandedScheme(const CefString& url) {
  return url.ToString().compare(0, sizeof(kDesktopScheme) - 1, kDesktopScheme) == 0;
}

void CBrowserHandler::OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                      const CefString& url) {
  m_pOwner->OnAddressChange(browser, frame, url);
}

void CBrowserHandler::OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
  m_pOwner->OnTitleChange(browser, title);
}

bool CBrowserHandler::OnTooltip(CefRefPtr<CefBrowser> browser, CefString& text) {
  (void)browser;
  (void)text;
  return false;
}

void CBrowserHandler::OnStatusMessage(CefRefPtr<CefBrowser> browser, const CefString& value) {
  (void)browser;
  (void)value;
}

bool CBrowserHandler::OnConsoleMessage(CefRefPtr<CefBrowser> browser, const CefString& message,
                                       const CefString& source, int line) {
  (void)browser;
  (void)message;
  (void)source;
  (void)line;
  return false;
}

void CBrowserHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                                           bool canGoForward) {
  (void)browser;
  (void)isLoading;
  (void)canGoBack;
  (void)canGoForward;
}

void CBrowserHandler::OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
  if (frame && frame->IsMain()) m_Recovery.OnMainFrameLoadStart();
  m_pOwner->OnLoadStart(browser, frame);
}

void CBrowserHandler::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  m_pOwner->OnLoadEnd(browser, frame, httpStatusCode);
}

void CBrowserHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  ErrorCode errorCode, const CefString& errorText, const CefString& failedUrl) {
  (void)browser;
  // A cancelled load was replaced by a newer navigation or stopped on purpose: the frame keeps
  // what it shows.
  if (errorCode == ERR_ABORTED || !frame) return;
  // The failed URL stays the frame's address, so the owner still sees which page failed.
  frame->LoadString(FormatLoadErrorPage(failedUrl, errorText, errorCode), failedUrl);
}

CefRequestHandler::ReturnValue CBrowserHandler::OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser,
                                                                     CefRefPtr<CefFrame> frame,
                                                                     CefRefPtr<CefRequest> request,
                                                                     CefRefPtr<CefRequestCallback> callback) {
  (void)browser;
  (void)frame;
  (void)request;
  (void)callback;
  return RV_CONTINUE;
}

CefRefPtr<CefResourceHandler> CBrowserHandler::GetResourceHandler(CefRefPtr<CefBrowser> browser,
                                                                  CefRefPtr<CefFrame> frame,
                                                                  CefRefPtr<CefRequest> request) {
  (void)browser;
  (void)frame;
  (void)request;
  return nullptr;
}

void CBrowserHandler::OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url,
                                          bool& allow_os_execution) {
  (void)browser;
  if (IsDesktopHandedScheme(url)) allow_os_execution = true;
}

// Both windows' browsers come here, and they may share one web process: one end reaches
// each of them, and each brings its own page back.
void CBrowserHandler::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) {
  if (!browser) return;
  const char* pszStatus = TerminationStatusName(status);
  std::wstring strLine = L"browser: the web process ended (" + std::wstring(pszStatus, pszStatus + strlen(pszStatus));
  switch (m_Recovery.OnProcessEnded()) {
    case ERecoveryStep::Reload:
      OutputDebugStringW((strLine + L"); the page is loaded again\r\n").c_str());
      // The engine starts a new web process for the reload.
      browser->Reload();
      break;
    case ERecoveryStep::ErrorPage: {
      OutputDebugStringW((strLine + L") soon after the page was loaded again; the error page is shown\r\n").c_str());
      CefRefPtr<CefFrame> frame = browser->GetMainFrame();
      if (!frame) break;
      const CefString url = frame->GetURL();
      // As a failed load shows it, so the player's refresh loads that address again.
      frame->LoadString(FormatLoadErrorPage(url, pszStatus, ERR_FAILED), url);
      break;
    }
    case ERecoveryStep::None:
      OutputDebugStringW((strLine + L") under the error page; it stays\r\n").c_str());
      break;
  }
}
