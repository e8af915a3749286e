// The browser host window: a small kit window whose only content is one browser control. The
// login and main windows each make one and place it over their "browserwnd" area. It also
// carries the F11 full-screen switch of its owner window, reload, show and hide, and installs
// the script-dialog hook for its thread.
#pragma once

#include "bridge/BrowserUI.h"
#include "browser/ICefBrowserHandler.h"
#include "kit/DuiString.h"
#include "kit/UIWindowImplBase.h"
#include "win32/types.h"

class CBrowserWnd : public DuiLib::WindowImplBase, public ICefBrowserHandler {
 public:
  CBrowserWnd();

  LPCTSTR GetWindowClassName() const override;
  // The kit's handling, then the object deletes itself.
  void OnFinalMessage(HWND hWnd) override;
  // Removes the script-dialog hook.
  ~CBrowserWnd() override;
  void InitWindow() override;
  DuiLib::CDuiString GetSkinFile() override;
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // The host window cannot be closed through the system menu or Alt+F4.
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  // WM_HOTKEY toggles full screen; nothing is ever reported handled.
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  // Before Create. pEventReceiver null: the host window's own (default) events.
  void Init(HWND hOwner, LPCTSTR pstrUrl, ICefBrowserHandler* pEventReceiver, bool bAllowFullScreen);
  void Reload(bool bIgnoreCache);
  // Full screen of the owner window; nothing without the full-screen flag.
  void SetFullScreen(bool bFullScreen);
  bool IsFullScreen() const { return m_bFullScreen; }
  void Show();
  void Hide();
  void CloseBrowser();
  CCefBrowserUI* GetBrowserUI() const { return m_pBrowserUI; }

 private:
  HWND m_hOwner;
  DuiLib::CDuiString m_strUrl;
  ICefBrowserHandler* m_pHandler;
  bool m_bAllowFullScreen;
  int m_nHotKeyId;
  bool m_bFullScreen;
  CCefBrowserUI* m_pBrowserUI;
};
