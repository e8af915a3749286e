// The notification-area icon. Each icon is an XEmbed icon over GtkStatusIcon, the one tray
// GTK 3 offers on X11, and, when the session has a message bus, a StatusNotifierItem that
// the desktop's watcher is told of (TrayStatusNotifier.cpp); only one of the two shows at a
// time. GtkStatusIcon is deprecated; nothing replaces it without a desktop service, so its
// use stays inside this file.
#include <algorithm>
#include <vector>

#include "TrayIcon.h"
#include "WindowImpl.h"
#include "win32/kernel.h"
#include "win32/shellapi.h"

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace {

std::vector<STrayIcon*>& TrayIcons() {  // window thread only
  static std::vector<STrayIcon*>* pIcons = new std::vector<STrayIcon*>;
  return *pIcons;
}

STrayIcon* Find(HWND hWnd, UINT uID) {
  for (STrayIcon* pTray : TrayIcons())
    if (pTray->hWnd == hWnd && pTray->uID == uID) return pTray;
  return nullptr;
}

gboolean OnButton(GtkStatusIcon*, GdkEventButton* pEvent, gpointer pData) {
  auto* pTray = static_cast<STrayIcon*>(pData);
  UINT uMsg = 0;
  bool bUp = pEvent->type == GDK_BUTTON_RELEASE;
  if (pEvent->type == GDK_2BUTTON_PRESS) uMsg = pEvent->button == 1 ? WM_LBUTTONDBLCLK : 0;
  else if (pEvent->button == 1) uMsg = bUp ? WM_LBUTTONUP : WM_LBUTTONDOWN;
  else if (pEvent->button == 3) uMsg = bUp ? WM_RBUTTONUP : WM_RBUTTONDOWN;
  if (uMsg) Win32PostTrayMouse(pTray, uMsg);
  return TRUE;
}

void Apply(STrayIcon* pTray, const NOTIFYICONDATAW* pData) {
  if (pData->uFlags & NIF_MESSAGE) pTray->uCallbackMessage = pData->uCallbackMessage;
  if (pData->uFlags & NIF_ICON) {
    GdkPixbuf* pPixbuf = Win32IconPixbuf(pData->hIcon);
    if (pPixbuf) {
      gtk_status_icon_set_from_pixbuf(pTray->statusIcon.Get(), pPixbuf);
      pTray->pixbuf = CGObjectRef<GdkPixbuf>::Ref(pPixbuf);
    }
  }
  if (pData->uFlags & NIF_TIP) {
    std::wstring tip(pData->szTip, wcsnlen(pData->szTip, sizeof pData->szTip / sizeof(WCHAR)));
    pTray->tip = Win32Utf8(tip);
    gtk_status_icon_set_tooltip_text(pTray->statusIcon.Get(), tip.empty() ? nullptr : pTray->tip.c_str());
  }
  if (pTray->pItem) Win32TrayItemChanged(pTray->pItem, pData->uFlags);
}

void Remove(STrayIcon* pTray) {
  std::erase(TrayIcons(), pTray);
  if (pTray->pItem) Win32FreeTrayItem(pTray->pItem);
  g_signal_handlers_disconnect_matched(pTray->statusIcon.Get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, pTray);
  gtk_status_icon_set_visible(pTray->statusIcon.Get(), FALSE);
  delete pTray;
}

}  // namespace

STrayIcon* Win32FindTrayIcon(unsigned serial) {
  for (STrayIcon* pTray : TrayIcons())
    if (pTray->serial == serial) return pTray;
  return nullptr;
}

void Win32PostTrayMouse(const STrayIcon* pTray, UINT uMouseMsg) {
  if (pTray->uCallbackMessage && IsWindow(pTray->hWnd))
    PostMessageW(pTray->hWnd, pTray->uCallbackMessage, pTray->uID, uMouseMsg);
}

void Win32ShowXEmbedIcon(STrayIcon* pTray, bool bShow) {
  gtk_status_icon_set_visible(pTray->statusIcon.Get(), bShow ? TRUE : FALSE);
}

BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData) {
  if (!lpData || !Win32CheckWindow(lpData->hWnd) || !Win32OnWindowThread()) return FALSE;
  STrayIcon* pTray = Find(lpData->hWnd, lpData->uID);
  switch (dwMessage) {
    case NIM_ADD: {
      if (pTray) return FALSE;
      static unsigned s_serial = 0;
      pTray = new STrayIcon;
      pTray->serial = ++s_serial;
      pTray->hWnd = lpData->hWnd;
      pTray->uID = lpData->uID;
      pTray->statusIcon = CGObjectRef<GtkStatusIcon>::Adopt(gtk_status_icon_new());
      gtk_status_icon_set_visible(pTray->statusIcon.Get(), FALSE);
      // Shown only once it has an image: an empty icon would take a place in the tray.
      if (!(lpData->uFlags & NIF_ICON) || !Win32IconPixbuf(lpData->hIcon))
        gtk_status_icon_set_from_icon_name(pTray->statusIcon.Get(), "application-x-executable");
      Apply(pTray, lpData);
      g_signal_connect(pTray->statusIcon.Get(), "button-press-event", G_CALLBACK(OnButton), pTray);
      g_signal_connect(pTray->statusIcon.Get(), "button-release-event", G_CALLBACK(OnButton), pTray);
      TrayIcons().push_back(pTray);
      // With a session bus the item decides which of the two shows once it knows whether a
      // watcher is there.
      pTray->pItem = Win32NewTrayItem(pTray);
      if (!pTray->pItem) Win32ShowXEmbedIcon(pTray, true);
      return TRUE;
    }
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
