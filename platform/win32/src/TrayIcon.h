// What the notification-area icon's parts share: the icon as Shell_NotifyIconW keeps it
// (Tray.cpp), shown as an XEmbed icon (GtkStatusIcon) or, when the session has a
// StatusNotifierWatcher, as a StatusNotifierItem on the session bus (TrayStatusNotifier.cpp)
// with its menu sent over D-Bus (TrayMenu.cpp).
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "win32/GObjectHolder.h"
#include "win32/user.h"

struct STrayItem;

struct STrayIcon {
  unsigned serial = 0;  // what GLib callbacks hold, looked up again: the icon may be gone by then
  HWND hWnd = nullptr;
  UINT uID = 0;
  UINT uCallbackMessage = 0;
  std::string tip;                // UTF-8
  CGObjectRef<GdkPixbuf> pixbuf;  // the image last given, kept though its HICON is destroyed
  CGObjectRef<GtkStatusIcon> statusIcon;
  STrayItem* pItem = nullptr;     // null without a session bus
};

// --- Tray.cpp --------------------------------------------------------------------------------
// The live icon with that serial, or null. Window thread only, as is everything here.
STrayIcon* Win32FindTrayIcon(unsigned serial);
// Tells the owner of a mouse message over the icon (WM_LBUTTONUP ...), posted as Windows does,
// so that its handler may open a menu (a nested loop) outside the caller's dispatch.
void Win32PostTrayMouse(const STrayIcon* pTray, UINT uMouseMsg);
// Shows or hides the XEmbed icon: a desktop showing the StatusNotifierItem would otherwise
// also show a second, proxied icon.
void Win32ShowXEmbedIcon(STrayIcon* pTray, bool bShow);

// --- TrayStatusNotifier.cpp ------------------------------------------------------------------
// Puts the icon on the session bus; it registers with the watcher whenever one is there and
// shows the XEmbed icon while none is. Null (and the XEmbed icon to be shown now) without a
// session bus.
STrayItem* Win32NewTrayItem(STrayIcon* pTray);
// Tells the hosts what NIF_ICON / NIF_TIP changed.
void Win32TrayItemChanged(STrayItem* pItem, UINT uFlags);
void Win32FreeTrayItem(STrayItem* pItem);

// --- TrayMenu.cpp ----------------------------------------------------------------------------
struct STrayMenu;
// The owner's tray menu exported at the object path (libdbusmenu), read from the owner when a
// host is about to show it.
STrayMenu* Win32NewTrayMenu(unsigned serial, const char* pszPath);
// Reads the menu from the owner again.
void Win32ReadTrayMenu(STrayMenu* pMenu);
void Win32FreeTrayMenu(STrayMenu* pMenu);
