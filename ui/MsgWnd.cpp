#include "ui/MsgWnd.h"

#include "kit/UIControl.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

LPCTSTR CMsgWnd::GetWindowClassName() const { return L"MsgWnd"; }

void CMsgWnd::OnFinalMessage(HWND hWnd) {
  WindowImplBase::OnFinalMessage(hWnd);
  delete this;
}

CMsgWnd::~CMsgWnd() = default;

void CMsgWnd::InitWindow() { m_pCloseBtn = m_pm.FindControl(L"closebtn"); }

CDuiString CMsgWnd::GetSkinFile() { return CDuiString(L"XML_MSG"); }

void CMsgWnd::OnClick(TNotifyUI& msg) {
  if (msg.pSender == nullptr) return;
  CDuiString sName = msg.pSender->GetName();
  sName.MakeLower();
  if (msg.pSender == m_pCloseBtn) {
    Close(0);
  } else if (sName.CompareNoCase(L"confirm_btn") == 0) {
    Close(1);
  } else if (sName.CompareNoCase(L"cancel_btn") == 0) {
    Close(0);
  }
}

LRESULT CMsgWnd::OnSysCommand(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT CMsgWnd::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

void CMsgWnd::SetTitleText(LPCTSTR pstrText) {
  if (pstrText == nullptr || *pstrText == L'\0') return;
  if (CControlUI* pTitle = m_pm.FindControl(L"MessageTitle")) pTitle->SetText(pstrText);
}

void CMsgWnd::SetMessageText(LPCTSTR pstrText) {
  if (pstrText == nullptr || *pstrText == L'\0') return;
  if (CControlUI* pText = m_pm.FindControl(L"MessageText")) pText->SetText(pstrText);
}

UINT CMsgWnd::ShowMessage(HWND hWndOwner, LPCTSTR pstrTitle, LPCTSTR pstrText) {
  auto* pWnd = new CMsgWnd();
  // A failed creation has already ended the window and, through OnFinalMessage, the object;
  // one that never reached WM_NCCREATE (no class) is still ours to free.
  if (!pWnd->RegisterWindowClass()) {
    delete pWnd;
    return 0;
  }
  if (pWnd->Create(hWndOwner, L"", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 0, 0) == nullptr) return 0;
  pWnd->SetTitleText(pstrTitle);
  pWnd->SetMessageText(pstrText);
  pWnd->CenterWindow();
  return pWnd->ShowModal();
}
