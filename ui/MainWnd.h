// The main game window: the resizable window the game runs in. The login window makes it when
// its page reaches the play entry, and hides itself. It hosts the game page in a browser host
// window over its "browserwnd" area, shows the page's title in its own title bar, carries the
// payment, official-site and daily-gift buttons, the settings menu, the hide button, the boss
// key (Alt+Q, system-wide) and a tray icon, answers the game page's commands and drives the
// title refresh and the heartbeat from one timer. Closing it, after a confirmation, brings the
// login window back; the program keeps running.
//
// Runtime UI thread (the login window's load-start handler creates it). The object lives as
// long as its native window and deletes itself after the last message.
#pragma once

#include "browser/ICefBrowserHandler.h"
#include "kit/DuiString.h"
#include "kit/UITrayIcon.h"
#include "kit/UIWindowImplBase.h"
#include "win32/types.h"

class CBrowserWnd;
class CWndUI;

// Whether the boss key last showed (1) or hid (0) the main window; 1 at start. Process-wide:
// a main window made after an earlier one closed starts from what that one left.
extern BYTE g_bMainVisible;

// The window's timer, boss key, tray callback and menu items.
inline constexpr UINT_PTR kMainTimerId = 100;
inline constexpr UINT kMainTimerDefaultMs = 60000;
inline constexpr int kBossKeyId = 6552;
inline constexpr UINT kMainTrayMessage = WM_USER + 1;
inline constexpr UINT kMainMenuRefresh = 1;
inline constexpr UINT kMainMenuClean = 2;
inline constexpr UINT kMainMenuFullScreen = 3;
inline constexpr UINT kMainTrayMenuQuit = 5;
// Posted to the login window when the main window closes: it reloads its page.
inline constexpr UINT kLoginReturnMessage = 1000;
// The main window's class: there is at most one such window, and the login window looks for it.
inline constexpr wchar_t kMainWndClassName[] = L"ZQGame_MainWnd";

// The timer's period: ZQGAME_TIMER_MS when it holds a positive number, else one minute.
UINT MainTimerPeriodMs();

class CMainWnd : public DuiLib::WindowImplBase, public ICefBrowserHandler {
 public:
  CMainWnd();

  LPCTSTR GetWindowClassName() const override;
  // The kit's handling, then the object deletes itself.
  void OnFinalMessage(HWND hWnd) override;
  // Removes the tray icon.
  ~CMainWnd() override;
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
  DuiLib::CDuiString GetSkinFile() override;
  // Asks before the window goes; on yes the login window comes back and reloads.
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // Unhandled; the program does not end with the main window.
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // Swaps "maxbtn" and "restorebtn" with the window's state; unhandled, so the skin relays out.
  LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // SC_CLOSE goes through the close confirmation; other commands are left to the system.
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // Menu items, timer, boss key, tray icon and the host window's placement. Never handled.
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // "CefBrowser" and "Wnd"; other tags are the kit's.
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  // "click" goes to OnClick, "return" to OnReturn; nothing else is acted on.
  void Notify(DuiLib::TNotifyUI& msg) override;
  // A control's "return" notification: nothing is bound to it.
  virtual void OnReturn(DuiLib::TNotifyUI& msg);

  // Browser events, runtime UI thread.
  // Never a pop-up browser: game addresses open in the system browser as credentialed links,
  // other web addresses plain, anything else not at all.
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name,
                     CefLifeSpanHandler::WindowOpenDisposition target_disposition, bool user_gesture,
                     const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     bool* no_javascript_access) override;
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  // Shows the title (an empty one as the product name) in the "title" label.
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  // Stops a load of an "app:" address that names at least one piece.
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  // The game page's commands. Acted on only when the sending frame belongs to the game;
  // answers run in the browser's main frame. True for every bridge message.
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) override;

  CBrowserWnd* GetBrowserWnd() const { return m_pBrowserWnd; }
  // The last title shown; empty until the page reports one.
  DuiLib::CDuiString GetShownTitle() const { return m_strTitle; }

 private:
  void ShowSettingsMenu();
  void ShowTrayMenu();
  void AskCacheClean();
  void OnTimerTick();
  void OnBossKey();
  void OnTrayClick();
  void SetButtonVisible(LPCTSTR pstrName, bool bVisible);

  CBrowserWnd* m_pBrowserWnd;
  CWndUI* m_pWndUI;
  DuiLib::CTrayIcon m_trayIcon;
  DuiLib::CDuiString m_strTitle;
  // While the close question is open.
  bool m_bAskingClose = false;
};
