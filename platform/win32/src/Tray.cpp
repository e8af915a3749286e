// The notification-area icon over GtkStatusIcon, the one tray GTK 3 offers on X11 (the XEMBED
// system tray protocol). GtkStatusIcon is deprecated; nothing replaces it without a desktop
// service, so its use stays inside this file.
#include <algorithm>
#include <vector>

#include "WindowImpl.h"
#include "win32/kernel.h"
#include "win32/shellapi.h"

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace {

struct STrayIcon {
  HWND hWnd;
  UINT uID;
  UINT uCallbackMessage = 0;
  GtkStatusIcon* pIcon = nullptr;
};

std::vector<STrayIcon*>& TrayIcons() {  // window thread only
  static std::vector<STrayIcon*>* pIcons = new std::vector<STrayIcon*>;
  return *pIcons;
}

STrayIcon* Find(HWND hWnd, UINT uID) {
  for (STrayIcon* pTray : TrayIcons())
    if (pTray->hWnd == hWnd && pTray->uID == uID) return pTray;
  return nullptr;
}

// The owner hears of the button as Windows tells it: posted, so that a handler may open a menu
// (a nested loop) without running inside GTK's event dispatch.
gboolean OnButton(GtkStatusIcon*, GdkEventButton* pEvent, gpointer pData) {
  auto* pTray = static_cast<STrayIcon*>(pData);
  if (!pTray->uCallbackMessage || !IsWindow(pTray->hWnd)) return FALSE;
  UINT uMsg = 0;
  bool bUp = pEvent->type == GDK_BUTTON_RELEASE;
  if (pEvent->type == GDK_2BUTTON_PRESS) uMsg = pEvent->button == 1 ? WM_LBUTTONDBLCLK : 0;
  else if (pEvent->button == 1) uMsg = bUp ? WM_LBUTTONUP : WM_LBUTTONDOWN;
  else if (pEvent->button == 3) uMsg = bUp ? WM_RBUTTONUP : WM_RBUTTONDOWN;
  if (uMsg) PostMessageW(pTray->hWnd, pTray->uCallbackMessage, pTray->uID, uMsg);
  return TRUE;
}

void Apply(STrayIcon* pTray, const NOTIFYICONDATAW* pData) {
  if (pData->uFlags & NIF_MESSAGE) pTray->uCallbackMessage = pData->uCallbackMessage;
  if (pData->uFlags & NIF_ICON) {
    GdkPixbuf* pPixbuf = Win32IconPixbuf(pData->hIcon);
    if (pPixbuf) gtk_status_icon_set_from_pixbuf(pTray->pIcon, pPixbuf);
  }
  if (pData->uFlags & NIF_TIP) {
    std::wstring tip(pData->szTip, wcsnlen(pData->szTip, sizeof pData->szTip / sizeof(WCHAR)));
    gtk_status_icon_set_tooltip_text(pTray->pIcon, tip.empty() ? nullptr : Win32Utf8(tip).c_str());
  }
}

void Remove(STrayIcon* pTray) {
  std::erase(TrayIcons(), pTray);
  g_signal_handlers_disconnect_matched(pTray->pIcon, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, pTray);
  gtk_status_icon_set_visible(pTray->pIcon, FALSE);
  g_object_unref(pTray->pIcon);
  delete pTray;
}

}  // namespace

BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData) {
  if (!lpData || !Win32CheckWindow(lpData->hWnd) || !Win32OnWindowThread()) return FALSE;
  STrayIcon* pTray = Find(lpData->hWnd, lpData->uID);
  switch (dwMessage) {
    case NIM_ADD:
      if (pTray) return FALSE;
      pTray = new STrayIcon{lpData->hWnd, lpData->uID};
      pTray->pIcon = gtk_status_icon_new();
      // Shown only once it has an image: an empty icon would take a place in the tray.
      if (!(lpData->uFlags & NIF_ICON) || !Win32IconPixbuf(lpData->hIcon))
        gtk_status_icon_set_from_icon_name(pTray->pIcon, "application-x-executable");
      Apply(pTray, lpData);
      g_signal_connect(pTray->pIcon, "button-press-event", G_CALLBACK(OnButton), pTray);
      g_signal_connect(pTray->pIcon, "button-release-event", G_CALLBACK(OnButton), pTray);
      gtk_status_icon_set_visible(pTray->pIcon, TRUE);
      TrayIcons().push_back(pTray);
      return TRUE;
    case NIM_MODIFY:
      if (!pTray) return FALSE;
      Apply(pTray, lpData);
      return TRUE;
    case NIM_DELETE:
      if (!pTray) return FALSE;
      Remove(pTray);
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

void Win32DropWindowTrayIcons(HWND hWnd) {
  std::vector<STrayIcon*> mine;
  for (STrayIcon* pTray : TrayIcons())
    if (pTray->hWnd == hWnd) mine.push_back(pTray);
  for (STrayIcon* pTray : mine) Remove(pTray);
}

G_GNUC_END_IGNORE_DEPRECATIONS
