// The skinned message window: a title, a message, 确定 and 取消, and a close button. Its
// result is the value it closes with: 1 for 确定, 0 for 取消 or the close button.
#pragma once

#include "kit/DuiString.h"
#include "kit/UIWindowImplBase.h"
#include "win32/types.h"

class CMsgWnd : public DuiLib::WindowImplBase {
 public:
  CMsgWnd() = default;

  LPCTSTR GetWindowClassName() const override;
  // The kit's handling, then the object deletes itself: it lives exactly as long as its window.
  void OnFinalMessage(HWND hWnd) override;
  ~CMsgWnd() override;
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
  DuiLib::CDuiString GetSkinFile() override;
  // Leaves every command to the default window procedure, not to the kit's own handling.
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

  // An empty text keeps the skin's own ("提示" for the title, nothing for the message).
  void SetTitleText(LPCTSTR pstrText);
  void SetMessageText(LPCTSTR pstrText);

  // Creates a message window owned by hWndOwner, centres it, and waits (a nested loop) until
  // it closes: 1 when confirmed, 0 when cancelled or closed, 0 too when it could not be made.
  static UINT ShowMessage(HWND hWndOwner, LPCTSTR pstrTitle, LPCTSTR pstrText);

 private:
  DuiLib::CControlUI* m_pCloseBtn = nullptr;
};
