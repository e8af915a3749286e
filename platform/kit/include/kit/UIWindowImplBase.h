// A skinned window: a CWindowWnd whose client area is one skin, laid out and painted by its
// paint manager. On WM_CREATE it builds the skin that GetSkinFile names, applies the skin's
// window attributes (its size resizes the window) and then calls InitWindow, when the controls
// exist. "click" notifications reach OnClick.
//
// Messages flow through HandleMessage in this order: the pre-message filters (this window is
// one), then WM_CREATE, WM_CLOSE, WM_DESTROY, WM_SIZE, WM_GETMINMAXINFO and WM_SYSCOMMAND to
// their On* handler; a message none of those handled goes to HandleCustomMessage, then to the
// paint manager, and finally to the default window procedure. A handler that sets bHandled
// answers the message; one that leaves it clear lets the rest go on. After every message the
// window repaints whatever the handlers changed.
#pragma once

#include "kit/DuiString.h"
#include "kit/UIDefine.h"
#include "kit/UIDlgBuilder.h"
#include "kit/UIManager.h"
#include "kit/UIWindow.h"
#include "win32/types.h"

namespace DuiLib {

class WindowImplBase : public CWindowWnd, public INotifyUI, public IMessageFilterUI, public IDialogBuilderCallback {
 public:
  WindowImplBase() = default;

  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // Stops the filter and notifier and lets go of the window; a window that deletes itself
  // does so after calling this.
  void OnFinalMessage(HWND hWnd) override;
  ~WindowImplBase() override;

  // After the skin's controls exist (still inside WM_CREATE, before the window is shown).
  virtual void InitWindow();
  // "click" and "return" notifications. The default closes on "closebtn" and minimises,
  // maximises or restores on "minbtn", "maxbtn" and "restorebtn".
  virtual void OnClick(TNotifyUI& msg);
  // The skin: a layout file name ("login.xml"), an id CResourceManager resolves ("XML_MSG")
  // or the XML text itself.
  virtual CDuiString GetSkinFile() = 0;
  virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // The default keeps the skin's "maxbtn" and "restorebtn" in step with the window's state.
  virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // The default answers SC_CLOSE with WM_CLOSE itself and leaves other commands unhandled.
  virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
  // Every message the dispatch above did not handle; the default handles none.
  virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

  // The skin builder's question for every tag; null lets the kit build its own controls.
  CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void Notify(TNotifyUI& msg) override;
  // As a pre-message filter of its own window: handles nothing by default.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  CPaintManagerUI& GetPaintManager() { return m_pm; }

 protected:
  UINT GetClassStyle() const override;
  // Builds the skin; a skin that cannot be built leaves a window without controls.
  virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

  CPaintManagerUI m_pm;

 private:
  LRESULT DispatchMessageToHandlers(UINT uMsg, WPARAM wParam, LPARAM lParam);
};

}  // namespace DuiLib
