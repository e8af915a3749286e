// The browser control: the skin control ("CefBrowser") that shows one browser. It makes the
// client handler and asks the runtime for a browser whose native window is a child of the
// control's paint window; afterwards it keeps that window over its own rectangle, shows and
// hides it, reloads it and closes it on request. It paints nothing itself.
#pragma once

#include "browser/ICefBrowserHandler.h"
#include "kit/DuiString.h"
#include "kit/UIControl.h"
#include "kit/UIManager.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_ref_ptr.h"
#include "win32/types.h"

class CBrowserHandler;

class CCefBrowserUI : public DuiLib::CControlUI, public DuiLib::IMessageFilterUI {
 public:
  CCefBrowserUI();
  // Releases the references; does not close the browser (that is Close).
  ~CCefBrowserUI() override;

  LPCTSTR GetClass() const override;
  // The control itself for "CefBrowser" in any case, else the base answer.
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetPos(RECT rc) override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;

  // Never handles a message: the browser's windows get their input from the system.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  void SetUrl(LPCTSTR pstrUrl);
  // Makes the client handler and asks for the browser (it arrives later through SetBrowser).
  // False when the runtime refuses the request.
  bool CreateBrowser(ICefBrowserHandler* pEventReceiver);
  // Runtime UI thread, under the handler's lock. The browser the control's handler now serves
  // (a newer one replaces an earlier one); shows or hides its window and asks for a relayout.
  virtual void SetBrowser(CefRefPtr<CefBrowser> browser);
  void Reload();
  void ReloadIgnoreCache();
  // Asks the handler to destroy the browser's native window; the references stay.
  void Close();
  // The browser delivered so far; null before SetBrowser.
  CefRefPtr<CefBrowser> GetBrowser() const { return m_Browser; }

 protected:
  CefRefPtr<CefBrowser> m_Browser;
  CefRefPtr<CBrowserHandler> m_ClientHandler;
  DuiLib::CDuiString m_strUrl;
};
