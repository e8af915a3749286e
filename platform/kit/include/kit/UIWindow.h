// A native window owned by an object: the object registers its class, creates the window and
// receives every message of it through the virtual HandleMessage. The window carries the
// object in GWLP_USERDATA from WM_NCCREATE on, so the class's one procedure finds it again.
#pragma once

#include "kit/DuiString.h"
#include "win32/types.h"
#include "win32/user.h"

namespace DuiLib {

class CWindowWnd {
 public:
  CWindowWnd() = default;
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // Registers the class named by GetWindowClassName with GetClassStyle and the kit's window
  // procedure. A class already registered under that name counts as success.
  bool RegisterWindowClass();

  // Creates the window (registering the class first). hwndParent is the parent of a WS_CHILD
  // window and the owner of any other. NULL when the class cannot be registered or the
  // window cannot be created. Note that a window whose OnFinalMessage deletes the object may
  // already be gone (and the object with it) when creation fails.
  HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
              int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);
  HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
              HMENU hMenu = nullptr);

  // bTakeFocus false shows the window without activating it.
  void ShowWindow(bool bShow = true, bool bTakeFocus = true);
  // Shows the window and runs a nested loop until it is destroyed; returns the value given to
  // Close (0 when the window was closed another way). The owner is disabled meanwhile. The
  // object may be deleted when this returns (OnFinalMessage): only the result is safe to use.
  UINT ShowModal();
  // Asks the window to close: WM_CLOSE is posted with nRet as wParam.
  void Close(UINT nRet = IDOK);
  // Centres the window over its owner when the owner is shown, else over the work area of
  // its monitor; a child is centred in its parent. The window stays inside the work area.
  void CenterWindow();
  // Loads icon nRes from the module's resources and makes it the window's big and small icon.
  void SetIcon(UINT nRes);
  // Resizes the client area; -1 keeps that dimension.
  void ResizeClient(int cx = -1, int cy = -1);

  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

 protected:
  virtual LPCTSTR GetWindowClassName() const = 0;
  virtual UINT GetClassStyle() const;
  // Every message of the window; the default hands it to DefWindowProcW.
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // After WM_NCDESTROY, when the handle is no longer valid; m_hWnd is already NULL.
  virtual void OnFinalMessage(HWND hWnd);

 public:
  virtual ~CWindowWnd();

 protected:
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;

 private:
  HICON m_hIconBig = nullptr;
  HICON m_hIconSmall = nullptr;
  // Where ShowModal wants the close value; set only while a modal loop runs.
  UINT* m_pModalResult = nullptr;
  bool* m_pModalDone = nullptr;
};

}  // namespace DuiLib
