// The login window: the program's first window and the one whose end ends the program. It
// shows the login page in a browser host window kept over its "browserwnd" area, offers the
// four link buttons, records the login values the page reports and, when the page reaches the
// game's play entry, hides itself and opens the main game window. Message 1000 (the main
// window closing) brings it back with its page reloaded.
//
// Window messages and buttons: the window's own thread. Browser events: the runtime's UI
// thread (the same thread here). The object lives as long as its native window and deletes
// itself after the last message; the host window is its owned popup and frees itself.
#pragma once

#include "browser/ICefBrowserHandler.h"
#include "kit/DuiString.h"
#include "kit/UIWindowImplBase.h"
#include "win32/types.h"

class CBrowserWnd;
class CWndUI;

// The skin's size, which the window takes while it is created.
inline constexpr int kLoginSkinWidth = 1496;
inline constexpr int kLoginSkinHeight = 775;

class CLoginWnd : public DuiLib::WindowImplBase, public ICefBrowserHandler {
 public:
  CLoginWnd();

  LPCTSTR GetWindowClassName() const override;
  // Every message goes to the kit's handling unchanged.
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // The kit's handling, then the object deletes itself.
  void OnFinalMessage(HWND hWnd) override;
  // The host window is not deleted here: it ends with its owner, this window.
  ~CLoginWnd() override;
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
  // Only "click" notifications are acted on (OnClick).
  void Notify(DuiLib::TNotifyUI& msg) override;
  DuiLib::CDuiString GetSkinFile() override;
  // Asks before the window goes; yes ends the program.
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // Ends the message loop; left unhandled for the kit.
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // SC_CLOSE goes through the close confirmation; other commands are the kit's.
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // Keeps the host window over "browserwnd"; message 1000 reloads the page. Never handled.
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // "CefBrowser" and "Wnd"; other tags are the kit's.
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  // Browser events, runtime UI thread.
  // Never a pop-up browser: web addresses open in the system browser, anything else not at all.
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name,
                     CefLifeSpanHandler::WindowOpenDisposition target_disposition, bool user_gesture,
                     const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     bool* no_javascript_access) override;
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  // The play-entry switch, for a navigation in any frame: cancelled here, and the main window
  // opened unless one is open already (shown or hidden). True for every play entry.
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool is_redirect) override;
  // Places the page over "browserwnd" (every load end; the first one shows it).
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  // "LoginSucc", acted on only when the sending frame belongs to the game. True for every
  // bridge message.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) override;

  CBrowserWnd* GetBrowserWnd() const { return m_pBrowserWnd; }
  // *pbDeleted becomes true when the object is deleted. Start-up uses it to tell, after a
  // failed Create, whether the window's end already freed the object.
  void WatchDeletion(bool* pbDeleted) { m_pbDeleted = pbDeleted; }

 private:
  // Hides this window and opens a new main window; the login window keeps no pointer to it
  // (it finds the window by its class when it needs to know whether one is open).
  void SwitchToMainWindow();

  CBrowserWnd* m_pBrowserWnd;
  CWndUI* m_pWndUI;
  bool* m_pbDeleted = nullptr;
  // While the close question is open.
  bool m_bAskingClose = false;
  // Whether the first paint has sent the host window over "browserwnd" (unseen until the
  // page's first load end).
  bool m_bPagePlaced = false;
};
