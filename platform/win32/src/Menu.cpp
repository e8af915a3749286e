// Menus: the layer keeps the items (so they can be changed between showings) and builds a
// GtkMenu each time TrackPopupMenu shows one.
#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "MenuCapture.h"
#include "WindowImpl.h"
#include "win32/kernel.h"

struct SMenuItem {
  UINT flags;
  UINT_PTR id;  // the command id, or the sub-menu with MF_POPUP
  std::wstring text;
};

struct HMENU__ {
  std::vector<SMenuItem> items;
};

namespace {

std::set<HMENU>& LiveMenus() {  // window thread only
  static std::set<HMENU>* pMenus = new std::set<HMENU>;
  return *pMenus;
}

HMENU Check(HMENU hMenu) {
  if (hMenu && LiveMenus().count(hMenu)) return hMenu;
  SetLastError(ERROR_INVALID_MENU_HANDLE);
  return nullptr;
}

SMenuItem* FindItem(HMENU hMenu, UINT uItem, UINT uFlags) {
  if (uFlags & MF_BYPOSITION) return uItem < hMenu->items.size() ? &hMenu->items[uItem] : nullptr;
  for (SMenuItem& item : hMenu->items) {
    if (!(item.flags & MF_POPUP) && item.id == uItem) return &item;
    if ((item.flags & MF_POPUP) && Check(reinterpret_cast<HMENU>(item.id))) {
      if (SMenuItem* pInner = FindItem(reinterpret_cast<HMENU>(item.id), uItem, uFlags)) return pInner;
    }
  }
  return nullptr;
}

// Windows menus mark the access key with '&'; GTK's mnemonics use '_'.
std::string MnemonicLabel(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'_') {
      out += L"__";
    } else if (text[i] == L'&' && i + 1 < text.size()) {
      out += text[i + 1] == L'&' ? L"&" : L"_";
      if (text[i + 1] == L'&') ++i;
    } else if (text[i] == L'\t') {
      break;  // the accelerator's description: GtkMenu shows accelerators its own way
    } else {
      out += text[i];
    }
  }
  return Win32Utf8(out);
}

struct STracking {
  bool bClosed = false;
  UINT_PTR chosen = 0;
};

void OnActivate(GtkMenuItem* pItem, gpointer pData) {
  auto* pTracking = static_cast<STracking*>(pData);
  pTracking->chosen = reinterpret_cast<UINT_PTR>(g_object_get_data(G_OBJECT(pItem), "zq-menu-id"));
}

void OnDeactivate(GtkMenuShell*, gpointer pData) { static_cast<STracking*>(pData)->bClosed = true; }

GtkWidget* Build(HMENU hMenu, STracking* pTracking, int depth) {
  GtkWidget* pMenu = gtk_menu_new();
  for (const SMenuItem& item : hMenu->items) {
    GtkWidget* pItem;
    if (item.flags & MF_SEPARATOR) {
      pItem = gtk_separator_menu_item_new();
    } else if (item.flags & MF_CHECKED) {
      pItem = gtk_check_menu_item_new_with_mnemonic(MnemonicLabel(item.text).c_str());
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(pItem), TRUE);
    } else {
      pItem = gtk_menu_item_new_with_mnemonic(MnemonicLabel(item.text).c_str());
    }
    if (item.flags & (MF_GRAYED | MF_DISABLED)) gtk_widget_set_sensitive(pItem, FALSE);
    auto hSub = reinterpret_cast<HMENU>(item.id);
    if ((item.flags & MF_POPUP) && Check(hSub) && depth < 16) {
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(pItem), Build(hSub, pTracking, depth + 1));
    } else if (!(item.flags & MF_SEPARATOR)) {
      g_object_set_data(G_OBJECT(pItem), "zq-menu-id", reinterpret_cast<gpointer>(item.id));
      g_signal_connect(pItem, "activate", G_CALLBACK(OnActivate), pTracking);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(pMenu), pItem);
  }
  gtk_widget_show_all(pMenu);
  return pMenu;
}

std::vector<SCapturedMenuItem> Capture(HMENU hMenu, int depth) {
  std::vector<SCapturedMenuItem> out;
  for (const SMenuItem& item : hMenu->items) {
    SCapturedMenuItem captured{item.flags, 0, MnemonicLabel(item.text), {}};
    auto hSub = reinterpret_cast<HMENU>(item.id);
    if ((item.flags & MF_POPUP) && Check(hSub) && depth < 16) captured.items = Capture(hSub, depth + 1);
    else if (!(item.flags & (MF_POPUP | MF_SEPARATOR))) captured.id = item.id;
    out.push_back(std::move(captured));
  }
  return out;
}

// Whether the command is one the menu offers now: a choice made from an older copy of the menu
// must not reach a command the owner has since removed or disabled.
bool Offers(const std::vector<SCapturedMenuItem>& items, UINT_PTR id) {
  for (const SCapturedMenuItem& item : items) {
    if (item.flags & (MF_GRAYED | MF_DISABLED)) continue;
    if (item.id == id || Offers(item.items, id)) return true;
  }
  return false;
}

CMenuCapture* s_pCapture = nullptr;  // window thread only

}  // namespace

CMenuCapture::CMenuCapture(UINT_PTR chosen) : m_chosen(chosen), m_pOuter(s_pCapture) { s_pCapture = this; }
CMenuCapture::~CMenuCapture() { s_pCapture = m_pOuter; }
CMenuCapture* CMenuCapture::Current() { return s_pCapture; }

HMENU CreatePopupMenu() {
  auto hMenu = new HMENU__;
  LiveMenus().insert(hMenu);
  return hMenu;
}

HMENU CreateMenu() { return CreatePopupMenu(); }

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  if (!Check(hMenu)) return FALSE;
  if ((uFlags & MF_POPUP) && !Check(reinterpret_cast<HMENU>(uIDNewItem))) return FALSE;
  hMenu->items.push_back(SMenuItem{uFlags, uIDNewItem, lpNewItem && !(uFlags & MF_SEPARATOR) ? lpNewItem : L""});
  return TRUE;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
  SMenuItem* pItem = Check(hMenu) ? FindItem(hMenu, uIDCheckItem, uCheck) : nullptr;
  if (!pItem) return static_cast<DWORD>(-1);
  DWORD previous = pItem->flags & MF_CHECKED;
  pItem->flags = (pItem->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  SMenuItem* pItem = Check(hMenu) ? FindItem(hMenu, uIDEnableItem, uEnable) : nullptr;
  if (!pItem) return -1;
  BOOL previous = static_cast<BOOL>(pItem->flags & (MF_GRAYED | MF_DISABLED));
  pItem->flags = (pItem->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

int GetMenuItemCount(HMENU hMenu) {
  return Check(hMenu) ? static_cast<int>(hMenu->items.size()) : -1;
}

// Sub-menus are destroyed with the menu that holds them, as on Windows.
BOOL DestroyMenu(HMENU hMenu) {
  if (!Check(hMenu)) return FALSE;
  LiveMenus().erase(hMenu);
  for (const SMenuItem& item : hMenu->items) {
    if ((item.flags & MF_POPUP) && LiveMenus().count(reinterpret_cast<HMENU>(item.id)))
      DestroyMenu(reinterpret_cast<HMENU>(item.id));
  }
  delete hMenu;
  return TRUE;
}

namespace {

// Shows the menu at (x, y) and runs a nested loop until it closes; the command chosen, or 0.
UINT_PTR ShowAndTrack(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd) {
  // The menu hangs off the owner's window when it is on screen, else off the root window (a
  // tray menu whose owner stays hidden).
  HWND hTop = Win32TopLevelOf(hWnd);
  GdkWindow* pAnchor = hTop->window && gtk_widget_get_mapped(hTop->window)
                           ? gtk_widget_get_window(hTop->window)
                           : gdk_screen_get_root_window(gdk_screen_get_default());
  STracking tracking;
  GtkWidget* pMenu = Build(hMenu, &tracking, 0);
  g_signal_connect(pMenu, "deactivate", G_CALLBACK(OnDeactivate), &tracking);
  gint originX = 0, originY = 0;
  gdk_window_get_origin(pAnchor, &originX, &originY);
  GdkRectangle at{x - originX, y - originY, 1, 1};
  GdkGravity menuCorner = (uFlags & TPM_RIGHTALIGN) ? GDK_GRAVITY_NORTH_EAST : GDK_GRAVITY_NORTH_WEST;
  if (uFlags & TPM_BOTTOMALIGN)
    menuCorner = (uFlags & TPM_RIGHTALIGN) ? GDK_GRAVITY_SOUTH_EAST : GDK_GRAVITY_SOUTH_WEST;
  // GTK wants the event that opened the menu; a menu opened from a timer or a posted message
  // has none, so a stand-in names the pointer and the moment.
  GdkEvent* pTrigger = gtk_get_current_event();
  if (!pTrigger) {
    pTrigger = gdk_event_new(GDK_BUTTON_RELEASE);
    pTrigger->button.window = GDK_WINDOW(g_object_ref(pAnchor));  // gdk_event_free drops it
    pTrigger->button.time = GDK_CURRENT_TIME;
    pTrigger->button.button = 1;
    gdk_event_set_device(pTrigger, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(pAnchor))));
  }
  gtk_menu_popup_at_rect(GTK_MENU(pMenu), pAnchor, &at, GDK_GRAVITY_NORTH_WEST, menuCorner, pTrigger);
  gdk_event_free(pTrigger);
  if (!gtk_widget_get_visible(pMenu)) tracking.bClosed = true;  // no grab: GTK refused to show it
  // The item's "activate" follows the menu's "deactivate" inside the same GTK call, so the
  // choice is known once the loop sees the menu closed.
  Win32ModalLoop([&tracking] { return tracking.bClosed; });
  g_signal_handlers_disconnect_matched(pMenu, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &tracking);
  gtk_widget_destroy(pMenu);
  return tracking.chosen;
}

}  // namespace

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  if (!Check(hMenu) || !Win32CheckWindow(hWnd)) return FALSE;
  UINT_PTR chosen = 0;
  if (CMenuCapture* pCapture = CMenuCapture::Current()) {
    // Only the first menu gets the choice: a handler that tracks a second one was not told of it.
    const bool bFirst = !pCapture->Tracked();
    pCapture->Record(Capture(hMenu, 0));
    if (bFirst && pCapture->Chosen() && Offers(pCapture->Items(), pCapture->Chosen())) chosen = pCapture->Chosen();
  } else {
    chosen = ShowAndTrack(hMenu, uFlags, x, y, hWnd);
  }
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen && !(uFlags & TPM_NONOTIFY) && IsWindow(hWnd))
    PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen ? TRUE : FALSE;
}
