#include "ui/WndUI.h"

#include "kit/UIManager.h"
#include "win32/user.h"

CWndUI::~CWndUI() = default;

void CWndUI::SetPos(RECT rc) {
  CContainerUI::SetPos(rc);
  SyncWindowPos();
}

void CWndUI::SetVisible(bool bVisible) {
  CContainerUI::SetVisible(bVisible);
  ShowHosted();
  // Even when nothing changed: the owners call this to put the hosted window right again.
  SyncWindowPos();
}

void CWndUI::SetInternVisible(bool bVisible) {
  CContainerUI::SetInternVisible(bVisible);
  ShowHosted();
  SyncWindowPos();
}

void CWndUI::ShowHosted() {
  if (m_hWnd != nullptr) ShowWindow(m_hWnd, IsVisible() ? SW_SHOWNORMAL : SW_HIDE);
}

bool CWndUI::Attach(HWND hWnd) {
  if (!IsWindow(hWnd)) return false;
  if (m_bUnseen && IsWindow(m_hWnd)) SetWindowRgn(m_hWnd, nullptr, TRUE);
  m_bUnseen = false;
  m_hWnd = hWnd;
  SyncWindowPos();
  return true;
}

bool CWndUI::AttachUnseen(HWND hWnd) {
  if (!IsWindow(hWnd) || m_hWnd != nullptr) return false;
  HRGN hNothing = CreateRectRgn(0, 0, 0, 0);
  if (SetWindowRgn(hWnd, hNothing, FALSE) == 0) {
    DeleteObject(hNothing);
    return false;
  }
  m_bUnseen = true;
  m_hWnd = hWnd;
  SyncWindowPos();
  return true;
}

void CWndUI::SyncWindowPos() {
  if (m_hWnd == nullptr || m_pManager == nullptr || IsZoomed(m_hWnd)) return;
  const auto dwStyle = static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE));
  HWND hPaint = m_pManager->GetPaintWindow();
  const RECT rc = GetPos();
  POINT pt{rc.left, rc.top};
  // A pop-up is placed on the screen; a child inside the paint window's client area.
  if ((dwStyle & WS_CHILD) == 0) ClientToScreen(hPaint, &pt);
  UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE;
  uFlags |= IsWindowVisible(hPaint) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
  SetWindowPos(m_hWnd, nullptr, pt.x, pt.y, rc.right - rc.left, rc.bottom - rc.top, uFlags);
}
