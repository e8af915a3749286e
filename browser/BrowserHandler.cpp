// The handler's life: attachment, the browser's creation and closing, process messages, the
// navigation question the owner answers, and the roles it answers with nothing of its own.
#include "browser/BrowserHandler.h"

#include "bridge/BrowserUI.h"
#include "runtime/cef_task.h"
#include "win32/user.h"

namespace {

// Runs DestroyBrowserWindow on the UI thread; the counted reference keeps the handler alive
// until then, even when the control let go of it in the meantime.
class CDestroyBrowserWindowTask : public CefTask {
 public:
  explicit CDestroyBrowserWindowTask(CefRefPtr<CBrowserHandler> handler) : m_Handler(handler) {}
  void Execute() override { m_Handler->DestroyBrowserWindow(); }

 private:
  CefRefPtr<CBrowserHandler> m_Handler;
  IMPLEMENT_REFCOUNTING(CDestroyBrowserWindowTask);
};

}  // namespace

CBrowserHandler::CBrowserHandler() { InitializeCriticalSection(&m_Lock); }

CBrowserHandler::~CBrowserHandler() {
  m_Browser = nullptr;
  DeleteCriticalSection(&m_Lock);
}

void CBrowserHandler::SetOwner(CCefBrowserUI* pBrowserUI, ICefBrowserHandler* pOwner) {
  m_pBrowserUI = pBrowserUI;
  m_pOwner = pOwner;
}

void CBrowserHandler::DestroyBrowserWindow() {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, new CDestroyBrowserWindowTask(this));
    return;
  }
  if (!m_Browser) return;
  CefRefPtr<CefBrowserHost> host = m_Browser->GetHost();
  if (!host) return;
  HWND hWnd = host->GetWindowHandle();
  if (hWnd) DestroyWindow(hWnd);
}

bool CBrowserHandler::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                               CefProcessId source_process,
                                               CefRefPtr<CefProcessMessage> message) {
  return m_pOwner->OnProcessMessageReceived(browser, frame, source_process, message);
}

bool CBrowserHandler::OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                     CefRefPtr<CefRequest> request, bool is_redirect) {
  return m_pOwner->OnBeforeBrowse(browser, frame, request, is_redirect);
}

bool CBrowserHandler::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    const CefString& target_url, const CefString& target_frame_name,
                                    CefLifeSpanHandler::WindowOpenDisposition target_disposition,
                                    bool user_gesture, const CefPopupFeatures& popupFeatures,
                                    CefWindowInfo& windowInfo, CefRefPtr<CefClient>& client,
                                    CefBrowserSettings& settings, bool* no_javascript_access) {
  return m_pOwner->OnBeforePopup(browser, frame, target_url, target_frame_name, target_disposition,
                                 user_gesture, popupFeatures, windowInfo, client, settings,
                                 no_javascript_access);
}

void CBrowserHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  // The lock covers only this hand-over: a pop-up the owner allowed would bring a second
  // browser here, and the control must end up with the same browser as the handler.
  EnterCriticalSection(&m_Lock);
  m_Browser = browser;
  if (m_pBrowserUI) m_pBrowserUI->SetBrowser(browser);
  LeaveCriticalSection(&m_Lock);
}

bool CBrowserHandler::DoClose(CefRefPtr<CefBrowser> browser) {
  (void)browser;
  return false;
}

void CBrowserHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  (void)browser;
  m_Browser = nullptr;
}

bool CBrowserHandler::OnRequestGeolocationPermission(CefRefPtr<CefBrowser> browser,
                                                     const CefString& requesting_url, int request_id,
                                                     CefRefPtr<CefGeolocationCallback> callback) {
  (void)browser;
  (void)requesting_url;
  (void)request_id;
  if (callback) callback->Continue(true);
  return true;
}

bool CBrowserHandler::OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                                    CefEventHandle os_event, bool* is_keyboard_shortcut) {
  (void)browser;
  (void)event;
  (void)os_event;
  (void)is_keyboard_shortcut;
  return false;
}
