// The tray icon as a StatusNotifierItem: the tray of the desktops that show no XEmbed icons.
// Each icon owns a bus name of its own and an object at /StatusNotifierItem (the path hosts
// look at), registered with the StatusNotifierWatcher whenever one is on the bus. ItemIsMenu is
// false, so hosts call Activate for a left click, which reaches the owner as the left button's
// callback message, and ContextMenu for a right click, which reaches it as the right button's.
// Hosts that show only a D-Bus menu read the menu the owner shows on the right button's message
// (TrayMenu.cpp).
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SessionBus.h"
#include "TrayIcon.h"
#include "WindowImpl.h"
#include "win32/GObjectHolder.h"
#include "win32/shellapi.h"

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
// Hosts scale the pixmap nearest to the size they draw; these cover panels from 16 to 64
// pixels, twice that at scale 2.
constexpr int kPixmapSizes[] = {16, 22, 24, 32, 48, 64, 128};

constexpr const char* kItemXml =
    "<node><interface name='org.kde.StatusNotifierItem'>"
    "<property name='Category' type='s' access='read'/>"
    "<property name='Id' type='s' access='read'/>"
    "<property name='Title' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='WindowId' type='i' access='read'/>"
    "<property name='IconName' type='s' access='read'/>"
    "<property name='IconPixmap' type='a(iiay)' access='read'/>"
    "<property name='OverlayIconName' type='s' access='read'/>"
    "<property name='OverlayIconPixmap' type='a(iiay)' access='read'/>"
    "<property name='AttentionIconName' type='s' access='read'/>"
    "<property name='AttentionIconPixmap' type='a(iiay)' access='read'/>"
    "<property name='AttentionMovieName' type='s' access='read'/>"
    "<property name='IconThemePath' type='s' access='read'/>"
    "<property name='ToolTip' type='(sa(iiay)ss)' access='read'/>"
    "<property name='ItemIsMenu' type='b' access='read'/>"
    "<property name='Menu' type='o' access='read'/>"
    "<method name='ContextMenu'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>"
    "<method name='Activate'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>"
    "<method name='SecondaryActivate'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>"
    "<method name='Scroll'><arg name='delta' type='i' direction='in'/><arg name='orientation' type='s' direction='in'/></method>"
    "<signal name='NewTitle'/><signal name='NewIcon'/><signal name='NewAttentionIcon'/>"
    "<signal name='NewOverlayIcon'/><signal name='NewToolTip'/>"
    "<signal name='NewStatus'><arg name='status' type='s'/></signal>"
    "</interface></node>";

}  // namespace

struct STrayItem {
  unsigned serial = 0;
  std::string busName;
  std::string path;
  std::string menuPath;
  guint ownerId = 0;
  guint objectId = 0;
  bool bNameOwned = false;
  CGObjectRef<GCancellable> registering;  // the watcher's call under way
  STrayMenu* pMenu = nullptr;
};

namespace {

enum class EWatcher { Unknown, Present, Absent };

struct SWatch {
  guint id = 0;
  EWatcher state = EWatcher::Unknown;
  std::vector<STrayItem*> items;  // window thread only
};

SWatch& Watch() {
  static SWatch* pWatch = new SWatch;
  return *pWatch;
}

GDBusInterfaceInfo* ItemInterface() {
  static GDBusNodeInfo* pNode = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
  return pNode ? g_dbus_node_info_lookup_interface(pNode, kItemInterface) : nullptr;
}

STrayItem* ItemOf(gpointer pSerial) {
  STrayIcon* pTray = Win32FindTrayIcon(GPOINTER_TO_UINT(pSerial));
  return pTray ? pTray->pItem : nullptr;
}

// The icon at the hosts' sizes, ARGB32 in network byte order, as the item's pixmaps carry it.
GVariant* Pixmaps(GdkPixbuf* pSource) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  if (pSource) {
    auto rgba = CGObjectRef<GdkPixbuf>::Adopt(gdk_pixbuf_add_alpha(pSource, FALSE, 0, 0, 0));
    for (int size : kPixmapSizes) {
      auto scaled = CGObjectRef<GdkPixbuf>::Adopt(gdk_pixbuf_scale_simple(rgba.Get(), size, size, GDK_INTERP_HYPER));
      if (!scaled) continue;
      const int stride = gdk_pixbuf_get_rowstride(scaled.Get());
      const guchar* pPixels = gdk_pixbuf_read_pixels(scaled.Get());
      std::vector<guchar> argb;
      argb.reserve(static_cast<size_t>(size) * size * 4);
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          const guchar* p = pPixels + y * stride + x * 4;
          argb.insert(argb.end(), {p[3], p[0], p[1], p[2]});
        }
      }
      GVariant* pBytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
      g_variant_builder_add(&builder, "(ii@ay)", size, size, pBytes);
    }
  }
  return g_variant_builder_end(&builder);
}

std::string Title(const STrayIcon* pTray) {
  if (!pTray->tip.empty()) return pTray->tip;
  const char* pszName = g_get_prgname();
  return pszName ? pszName : "";
}

GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* pszName,
                      GError** ppError, gpointer pSerial) {
  STrayIcon* pTray = Win32FindTrayIcon(GPOINTER_TO_UINT(pSerial));
  if (!pTray || !pTray->pItem) {
    g_set_error_literal(ppError, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT, "the icon is gone");
    return nullptr;
  }
  const std::string name = pszName;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string(g_get_prgname() ? g_get_prgname() : "application");
  if (name == "Title") return g_variant_new_string(Title(pTray).c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconName") return g_variant_new_string(pTray->pixbuf ? "" : "application-x-executable");
  if (name == "IconPixmap") return Pixmaps(pTray->pixbuf.Get());
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return Pixmaps(nullptr);
  if (name == "ToolTip") {
    return g_variant_new("(s@a(iiay)ss)", "", Pixmaps(nullptr), Title(pTray).c_str(), "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu") return g_variant_new_object_path(pTray->pItem->menuPath.c_str());
  return g_variant_new_string("");  // the other names and paths: none
}

void CallMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* pszMethod,
                GVariant*, GDBusMethodInvocation* pInvocation, gpointer pSerial) {
  STrayIcon* pTray = Win32FindTrayIcon(GPOINTER_TO_UINT(pSerial));
  const std::string method = pszMethod;
  if (pTray && method == "Activate") {
    Win32PostTrayMouse(pTray, WM_LBUTTONDOWN);
    Win32PostTrayMouse(pTray, WM_LBUTTONUP);
  } else if (pTray && method == "ContextMenu") {
    Win32PostTrayMouse(pTray, WM_RBUTTONDOWN);
    Win32PostTrayMouse(pTray, WM_RBUTTONUP);
  }
  g_dbus_method_invocation_return_value(pInvocation, nullptr);
}

constexpr GDBusInterfaceVTable kItemVTable = {CallMethod, GetProperty, nullptr, {}};

void OnRegistered(GObject* pSource, GAsyncResult* pResult, gpointer pSerial) {
  GError* pError = nullptr;
  GVariant* pReply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(pSource), pResult, &pError);
  if (pReply) g_variant_unref(pReply);
  if (pError && g_error_matches(pError, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    g_error_free(pError);
    return;  // the item is gone: nothing of it may be touched
  }
  STrayIcon* pTray = Win32FindTrayIcon(GPOINTER_TO_UINT(pSerial));
  STrayItem* pItem = pTray ? pTray->pItem : nullptr;
  if (pItem) pItem->registering.Reset();
  if (pError) {
    g_printerr("ZQGame: the tray watcher refused the icon (%s); showing it in the X11 tray\n",
               pError->message);
    g_error_free(pError);
    if (pTray) Win32ShowXEmbedIcon(pTray, true);
    return;
  }
  if (!pTray) return;
  Win32ShowXEmbedIcon(pTray, false);
  Win32ReadTrayMenu(pItem->pMenu);
}

void Register(STrayItem* pItem) {
  GDBusConnection* pBus = Win32SessionBus();
  if (!pBus || !pItem->bNameOwned || Watch().state != EWatcher::Present) return;
  if (pItem->registering) g_cancellable_cancel(pItem->registering.Get());
  pItem->registering = CGObjectRef<GCancellable>::Adopt(g_cancellable_new());
  // The bus name names the item when it is at the path hosts look at; another icon of the
  // program is named by its path, which the watcher pairs with this connection's name.
  const std::string& service = pItem->path == kItemPath ? pItem->busName : pItem->path;
  g_dbus_connection_call(pBus, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", service.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                         pItem->registering.Get(), OnRegistered, GUINT_TO_POINTER(pItem->serial));
}

void OnNameAcquired(GDBusConnection*, const gchar*, gpointer pSerial) {
  if (STrayItem* pItem = ItemOf(pSerial)) {
    pItem->bNameOwned = true;
    Register(pItem);
  }
}

void OnNameLost(GDBusConnection*, const gchar*, gpointer pSerial) {
  if (STrayItem* pItem = ItemOf(pSerial)) pItem->bNameOwned = false;
}

// Both run once the watch starts and again whenever the watcher comes or goes (a desktop
// shell restarting): the item registers again with the new watcher.
void OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer) {
  Watch().state = EWatcher::Present;
  for (STrayItem* pItem : Watch().items) Register(pItem);
}

void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer) {
  Watch().state = EWatcher::Absent;
  for (STrayItem* pItem : Watch().items) {
    if (pItem->registering) g_cancellable_cancel(pItem->registering.Get());
    pItem->registering.Reset();
    if (STrayIcon* pTray = Win32FindTrayIcon(pItem->serial)) Win32ShowXEmbedIcon(pTray, true);
  }
}

}  // namespace

STrayItem* Win32NewTrayItem(STrayIcon* pTray) {
  GDBusConnection* pBus = Win32SessionBus();
  GDBusInterfaceInfo* pInterface = ItemInterface();
  if (!pBus || !pInterface) return nullptr;
  auto* pItem = new STrayItem;
  pItem->serial = pTray->serial;
  const bool bPathTaken = std::any_of(Watch().items.begin(), Watch().items.end(),
                                      [](const STrayItem* p) { return p->path == kItemPath; });
  pItem->path = bPathTaken ? std::string(kItemPath) + "/" + std::to_string(pTray->serial) : kItemPath;
  pItem->menuPath = "/MenuBar/" + std::to_string(pTray->serial);
  pItem->busName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(pTray->serial);
  GError* pError = nullptr;
  pItem->objectId = g_dbus_connection_register_object(pBus, pItem->path.c_str(), pInterface, &kItemVTable,
                                                      GUINT_TO_POINTER(pTray->serial), nullptr, &pError);
  if (!pItem->objectId) {
    g_printerr("ZQGame: the tray icon cannot go on the session bus (%s)\n", pError->message);
    g_error_free(pError);
    delete pItem;
    return nullptr;
  }
  pItem->pMenu = Win32NewTrayMenu(pTray->serial, pItem->menuPath.c_str());
  Watch().items.push_back(pItem);
  pItem->ownerId = g_bus_own_name_on_connection(pBus, pItem->busName.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                                OnNameAcquired, OnNameLost, GUINT_TO_POINTER(pTray->serial),
                                                nullptr);
  if (!Watch().id) {
    Watch().id = g_bus_watch_name_on_connection(pBus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                OnWatcherAppeared, OnWatcherVanished, nullptr, nullptr);
  } else if (Watch().state == EWatcher::Absent) {
    Win32ShowXEmbedIcon(pTray, true);
  }
  return pItem;
}

void Win32TrayItemChanged(STrayItem* pItem, UINT uFlags) {
  GDBusConnection* pBus = Win32SessionBus();
  if (!pBus) return;
  auto Emit = [&](const char* pszSignal) {
    g_dbus_connection_emit_signal(pBus, nullptr, pItem->path.c_str(), kItemInterface, pszSignal, nullptr, nullptr);
  };
  if (uFlags & NIF_ICON) Emit("NewIcon");
  if (uFlags & NIF_TIP) {
    Emit("NewTitle");
    Emit("NewToolTip");
  }
}

// Giving up the bus name is what tells the hosts: the watcher drops an item whose name goes.
void Win32FreeTrayItem(STrayItem* pItem) {
  std::erase(Watch().items, pItem);
  if (pItem->registering) g_cancellable_cancel(pItem->registering.Get());
  pItem->registering.Reset();
  if (GDBusConnection* pBus = Win32SessionBus()) g_dbus_connection_unregister_object(pBus, pItem->objectId);
  g_bus_unown_name(pItem->ownerId);
  Win32FreeTrayMenu(pItem->pMenu);
  delete pItem;
}
