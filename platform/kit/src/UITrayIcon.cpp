#include "kit/UITrayIcon.h"

#include <algorithm>
#include <cwchar>

#include "kit/UIManager.h"
#include "win32/kernel.h"

namespace DuiLib {

namespace {

// One icon per owner is all the program shows; the id tells it apart from other owners'.
constexpr UINT kIconId = 1;

void CopyTip(WCHAR (&szTip)[128], LPCTSTR pstrToolTip) {
  const size_t nMax = sizeof szTip / sizeof szTip[0] - 1;
  const size_t n = pstrToolTip != nullptr ? std::min(wcslen(pstrToolTip), nMax) : 0;
  if (n > 0) wmemcpy(szTip, pstrToolTip, n);
  szTip[n] = L'\0';
}

}  // namespace

CTrayIcon::~CTrayIcon() { DeleteTrayIcon(); }

bool CTrayIcon::CreateTrayIcon(HWND hWndOwner, UINT nIconResource, LPCTSTR pstrToolTip, UINT uCallbackMessage) {
  DeleteTrayIcon();
  if (!IsWindow(hWndOwner)) return false;
  HINSTANCE hInst = CPaintManagerUI::GetInstance();
  if (hInst == nullptr) hInst = GetModuleHandleW(nullptr);
  m_hIcon = LoadIconW(hInst, MAKEINTRESOURCEW(nIconResource));
  m_data = NOTIFYICONDATAW{};
  m_data.cbSize = sizeof m_data;
  m_data.hWnd = hWndOwner;
  m_data.uID = kIconId;
  m_data.uFlags = NIF_MESSAGE | NIF_TIP | (m_hIcon != nullptr ? NIF_ICON : 0);
  m_data.uCallbackMessage = uCallbackMessage;
  m_data.hIcon = m_hIcon;
  CopyTip(m_data.szTip, pstrToolTip);
  m_bCreated = Shell_NotifyIconW(NIM_ADD, &m_data) != FALSE;
  if (!m_bCreated && m_hIcon != nullptr) {
    DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
  }
  return m_bCreated;
}

void CTrayIcon::DeleteTrayIcon() {
  // The owner's end removes its icons too; the call then finds nothing, which is fine.
  if (m_bCreated && IsWindow(m_data.hWnd)) Shell_NotifyIconW(NIM_DELETE, &m_data);
  m_bCreated = false;
  if (m_hIcon != nullptr) DestroyIcon(m_hIcon);
  m_hIcon = nullptr;
}

bool CTrayIcon::SetTooltipText(LPCTSTR pstrToolTip) {
  CopyTip(m_data.szTip, pstrToolTip);
  if (!m_bCreated) return false;
  NOTIFYICONDATAW data = m_data;
  data.uFlags = NIF_TIP;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

CDuiString CTrayIcon::GetTooltipText() const { return CDuiString(m_data.szTip); }

}  // namespace DuiLib
