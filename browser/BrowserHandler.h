// The client of one browser: the runtime calls it for everything that happens in that browser.
// It forwards what the owning window needs through ICefBrowserHandler and answers the rest
// itself, the same way for every window: the load-error page, the one external scheme handed
// to the desktop, the trimmed context menu and downloads.
#pragma once

#include <string>

#include "browser/ICefBrowserHandler.h"
#include "browser/ProcessRecovery.h"
#include "runtime/cef_client.h"
#include "runtime/cef_context_menu_handler.h"
#include "runtime/cef_display_handler.h"
#include "runtime/cef_download_handler.h"
#include "runtime/cef_geolocation_handler.h"
#include "runtime/cef_jsdialog_handler.h"
#include "runtime/cef_keyboard_handler.h"
#include "runtime/cef_life_span_handler.h"
#include "runtime/cef_load_handler.h"
#include "runtime/cef_request_context_handler.h"
#include "runtime/cef_request_handler.h"
#include "win32/kernel.h"

class CCefBrowserUI;

// The command of the refresh item the handler adds to every context menu: the runtime's first
// id for client commands.
constexpr int MENU_ID_REFRESH = MENU_ID_USER_FIRST;

class CBrowserHandler : public CefClient,
                        public CefContextMenuHandler,
                        public CefDisplayHandler,
                        public CefDownloadHandler,
                        public CefGeolocationHandler,
                        public CefJSDialogHandler,
                        public CefKeyboardHandler,
                        public CefLifeSpanHandler,
                        public CefLoadHandler,
                        public CefRequestHandler,
                        public CefRequestContextHandler {
 public:
  CBrowserHandler();
  ~CBrowserHandler() override;
  CBrowserHandler(const CBrowserHandler&) = delete;
  CBrowserHandler& operator=(const CBrowserHandler&) = delete;

  // Before the browser is requested, on the hosting window's thread; never changed later.
  void SetOwner(CCefBrowserUI* pBrowserUI, ICefBrowserHandler* pOwner);
  // Any thread. Destroys the browser's native window on the runtime's UI thread (posting
  // there when called elsewhere, and returning at once); nothing before the browser exists
  // or after it closed.
  void DestroyBrowserWindow();

  // CefClient
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  CefRefPtr<CefJSDialogHandler> GetJSDialogHandler() override { return this; }
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) override;

  // CefContextMenuHandler (BrowserMenuDownload.cpp)
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override;
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id,
                            EventFlags event_flags) override;

  // CefDisplayHandler (BrowserLoadDisplay.cpp)
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  bool OnTooltip(CefRefPtr<CefBrowser> browser, CefString& text) override;
  void OnStatusMessage(CefRefPtr<CefBrowser> browser, const CefString& value) override;
  bool OnConsoleMessage(CefRefPtr<CefBrowser> browser, const CefString& message, const CefString& source,
                        int line) override;

  // CefDownloadHandler (BrowserMenuDownload.cpp)
  void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                        const CefString& suggested_name, CefRefPtr<CefBeforeDownloadCallback> callback) override;
  void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                         CefRefPtr<CefDownloadItemCallback> callback) override;

  // CefGeolocationHandler: unreachable, since GetGeolocationHandler answers none; a request
  // would be granted.
  bool OnRequestGeolocationPermission(CefRefPtr<CefBrowser> browser, const CefString& requesting_url,
                                      int request_id, CefRefPtr<CefGeolocationCallback> callback) override;

  // CefKeyboardHandler: no key is kept from the page.
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event, CefEventHandle os_event,
                     bool* is_keyboard_shortcut) override;

  // CefLifeSpanHandler
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name, CefLifeSpanHandler::WindowOpenDisposition target_disposition,
                     bool user_gesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     bool* no_javascript_access) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler (BrowserLoadDisplay.cpp)
  void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                            bool canGoForward) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                   const CefString& errorText, const CefString& failedUrl) override;

  // CefRequestHandler (BrowserLoadDisplay.cpp; OnBeforeBrowse in BrowserHandler.cpp)
  // The owner's answer: true cancels the navigation.
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool is_redirect) override;
  ReturnValue OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> request, CefRefPtr<CefRequestCallback> callback) override;
  CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                                   CefRefPtr<CefRequest> request) override;
  void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url, bool& allow_os_execution) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) override;

  // CefRequestContextHandler: the runtime defaults. No request context is made with this
  // handler, so the runtime never asks; browsers share the global cookie store.

 private:
  CefRefPtr<CefBrowser> m_Browser;
  CCefBrowserUI* m_pBrowserUI = nullptr;
  ICefBrowserHandler* m_pOwner = nullptr;
  CProcessRecovery m_Recovery;  // BrowserLoadDisplay.cpp
  CRITICAL_SECTION m_Lock;

  IMPLEMENT_REFCOUNTING(CBrowserHandler);
};

// The error page shown in a frame whose load failed, as UTF-8 markup: the failed URL and the
// runtime's error text are escaped, so nothing of either is read as markup.
std::string FormatLoadErrorPage(const CefString& failedUrl, const CefString& errorText, int nErrorCode);
// The five characters that are markup in HTML text and attribute values, as references.
std::string EscapeHtml(const std::string& strUtf8);
// Whether the runtime should hand url to the desktop: only "spotify:" links, case-sensitive.
bool IsDesktopHandedScheme(const CefString& url);
