// The program's icon in the notification area. It belongs to an owner window, which hears of
// clicks on it as the callback message (wParam the icon's id, lParam WM_LBUTTONUP,
// WM_RBUTTONUP, ...). The icon goes away when the object is destroyed, or with its owner.
#pragma once

#include "kit/DuiString.h"
#include "win32/shellapi.h"
#include "win32/types.h"

namespace DuiLib {

class CTrayIcon {
 public:
  // WM_USER + 1: what owners listen for unless they ask for another message.
  static constexpr UINT kDefaultCallbackMessage = WM_USER + 1;

  CTrayIcon() = default;
  ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // Adds the icon, drawn from icon resource nIconResource of the module (a generic icon when
  // the module has none). An icon already shown is removed first. False when the owner is
  // not a window or the notification area refused the icon.
  bool CreateTrayIcon(HWND hWndOwner, UINT nIconResource, LPCTSTR pstrToolTip = nullptr,
                      UINT uCallbackMessage = kDefaultCallbackMessage);
  // Removes the icon; nothing happens when there is none.
  void DeleteTrayIcon();
  // The text shown over the icon; cut to what the notification area holds (127 characters).
  bool SetTooltipText(LPCTSTR pstrToolTip);
  CDuiString GetTooltipText() const;

  bool IsCreated() const { return m_bCreated; }
  HWND GetOwner() const { return m_data.hWnd; }
  UINT GetCallbackMessage() const { return m_data.uCallbackMessage; }
  UINT GetId() const { return m_data.uID; }

 private:
  NOTIFYICONDATAW m_data{};
  HICON m_hIcon = nullptr;
  bool m_bCreated = false;
};

}  // namespace DuiLib
