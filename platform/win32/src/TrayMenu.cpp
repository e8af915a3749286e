// The tray menu for hosts that show only menus sent over D-Bus (libdbusmenu's server). The
// owner builds its menu when the right button's callback message comes and shows it with
// TrackPopupMenu; the items are read by sending it that message while a menu capture runs, and
// a choice is carried out by sending it again with the capture answering the chosen command,
// so the choice does exactly what a click in the pop-up menu does (WM_COMMAND, or the return
// value of TPM_RETURNCMD).
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include "MenuCapture.h"
#include "TrayIcon.h"
#include "WindowImpl.h"
#include "win32/GObjectHolder.h"

struct STrayMenu {
  unsigned serial = 0;
  // The root after the server, so that it goes first.
  CGObjectRef<DbusmenuServer> server;
  CGObjectRef<DbusmenuMenuitem> root;
  guint chooseSource = 0;
  UINT_PTR pendingChoice = 0;
};

namespace {

constexpr const char* kCommandKey = "zq-command";

// Sends the owner the right button's message with a capture open; the menu it tracked, if any.
bool AskOwner(unsigned serial, UINT_PTR chosen, std::vector<SCapturedMenuItem>* pItems) {
  STrayIcon* pTray = Win32FindTrayIcon(serial);
  if (!pTray || !pTray->uCallbackMessage || !IsWindow(pTray->hWnd)) return false;
  CMenuCapture capture(chosen);
  SendMessageW(pTray->hWnd, pTray->uCallbackMessage, pTray->uID, WM_RBUTTONUP);
  if (pItems) *pItems = capture.Items();
  return capture.Tracked();
}

gboolean ChooseLater(gpointer pData) {
  auto* pMenu = static_cast<STrayMenu*>(pData);
  pMenu->chooseSource = 0;
  const UINT_PTR chosen = pMenu->pendingChoice;
  pMenu->pendingChoice = 0;
  AskOwner(pMenu->serial, chosen, nullptr);  // may remove the icon, and this menu with it
  return G_SOURCE_REMOVE;
}

// libdbusmenu's signal, inside its handling of the host's call: the owner hears of the choice
// from an idle, where removing the icon (and this server) is safe.
void OnItemActivated(DbusmenuMenuitem* pItem, guint, gpointer pData) {
  auto* pMenu = static_cast<STrayMenu*>(pData);
  pMenu->pendingChoice = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(pItem), kCommandKey));
  if (!pMenu->chooseSource) pMenu->chooseSource = g_idle_add(ChooseLater, pMenu);
}

void Append(STrayMenu* pMenu, DbusmenuMenuitem* pParent, const std::vector<SCapturedMenuItem>& items,
            int depth) {
  for (const SCapturedMenuItem& item : items) {
    // The parent takes its own reference.
    auto itemRef = CGObjectRef<DbusmenuMenuitem>::Adopt(dbusmenu_menuitem_new());
    DbusmenuMenuitem* pItem = itemRef.Get();
    if (item.flags & MF_SEPARATOR) {
      dbusmenu_menuitem_property_set(pItem, DBUSMENU_MENUITEM_PROP_TYPE, "separator");
    } else {
      dbusmenu_menuitem_property_set(pItem, DBUSMENU_MENUITEM_PROP_LABEL, item.label.c_str());
      dbusmenu_menuitem_property_set_bool(pItem, DBUSMENU_MENUITEM_PROP_ENABLED,
                                          (item.flags & (MF_GRAYED | MF_DISABLED)) ? FALSE : TRUE);
      if (item.flags & MF_CHECKED) {
        dbusmenu_menuitem_property_set(pItem, DBUSMENU_MENUITEM_PROP_TOGGLE_TYPE, DBUSMENU_MENUITEM_TOGGLE_CHECK);
        dbusmenu_menuitem_property_set_int(pItem, DBUSMENU_MENUITEM_PROP_TOGGLE_STATE,
                                           DBUSMENU_MENUITEM_TOGGLE_STATE_CHECKED);
      }
      if ((item.flags & MF_POPUP) && depth < 16) {
        dbusmenu_menuitem_property_set(pItem, DBUSMENU_MENUITEM_PROP_CHILD_DISPLAY,
                                       DBUSMENU_MENUITEM_CHILD_DISPLAY_SUBMENU);
        Append(pMenu, pItem, item.items, depth + 1);
      } else if (item.id) {
        g_object_set_data(G_OBJECT(pItem), kCommandKey, GSIZE_TO_POINTER(item.id));
        g_signal_connect(pItem, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED, G_CALLBACK(OnItemActivated), pMenu);
      }
    }
    dbusmenu_menuitem_child_append(pParent, pItem);
  }
}

void DropItems(STrayMenu* pMenu) {
  // The list hands over a reference to each child.
  GList* pChildren = dbusmenu_menuitem_take_children(pMenu->root.Get());
  for (GList* p = pChildren; p; p = p->next) {
    auto child = CGObjectRef<DbusmenuMenuitem>::Adopt(DBUSMENU_MENUITEM(p->data));
    dbusmenu_menuitem_foreach(child.Get(), [](DbusmenuMenuitem* pItem, gpointer pData) {
      g_signal_handlers_disconnect_matched(pItem, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, pData);
    }, pMenu);
  }
  g_list_free(pChildren);
}

// The host is about to open the menu: read it again, for the owner may have changed it (a
// check mark, a greyed item) since.
gboolean OnAboutToShow(DbusmenuMenuitem*, gpointer pData) {
  Win32ReadTrayMenu(static_cast<STrayMenu*>(pData));
  return TRUE;
}

}  // namespace

STrayMenu* Win32NewTrayMenu(unsigned serial, const char* pszPath) {
  auto* pMenu = new STrayMenu;
  pMenu->serial = serial;
  pMenu->server = CGObjectRef<DbusmenuServer>::Adopt(dbusmenu_server_new(pszPath));
  pMenu->root = CGObjectRef<DbusmenuMenuitem>::Adopt(dbusmenu_menuitem_new());
  g_signal_connect(pMenu->root.Get(), DBUSMENU_MENUITEM_SIGNAL_ABOUT_TO_SHOW, G_CALLBACK(OnAboutToShow), pMenu);
  dbusmenu_server_set_root(pMenu->server.Get(), pMenu->root.Get());
  return pMenu;
}

void Win32ReadTrayMenu(STrayMenu* pMenu) {
  if (!pMenu) return;
  const unsigned serial = pMenu->serial;
  std::vector<SCapturedMenuItem> items;
  const bool bTracked = AskOwner(serial, 0, &items);
  // The owner may have removed the icon meanwhile; then this menu is gone too.
  if (!Win32FindTrayIcon(serial) || !bTracked) return;
  DropItems(pMenu);
  Append(pMenu, pMenu->root.Get(), items, 0);
}

void Win32FreeTrayMenu(STrayMenu* pMenu) {
  if (!pMenu) return;
  if (pMenu->chooseSource) g_source_remove(pMenu->chooseSource);
  DropItems(pMenu);
  g_signal_handlers_disconnect_matched(pMenu->root.Get(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, pMenu);
  delete pMenu;
}
