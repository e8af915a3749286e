// A connection of the test's own to the session bus (PrivateSessionBus.cpp), apart from the
// layer's: the services the tests play (a tray watcher and host, a desktop portal) live on it.
// Calls are asynchronous and wait by running the window loop, since the layer answers on the
// same thread. A peer created on a thread with a main context of its own serves and waits
// there instead, for a layer call that blocks the window thread.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "WindowTestSupport.h"

namespace wintest {

class CBusPeer {
 public:
  CBusPeer() {
    const char* pszAddress = g_getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!pszAddress) return;
    m_pBus = g_dbus_connection_new_for_address_sync(
        pszAddress,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (m_pBus) g_dbus_connection_set_exit_on_close(m_pBus, FALSE);
  }
  ~CBusPeer() { Close(); }
  CBusPeer(const CBusPeer&) = delete;
  CBusPeer& operator=(const CBusPeer&) = delete;

  GDBusConnection* Get() const { return m_pBus; }
  const char* UniqueName() const { return m_pBus ? g_dbus_connection_get_unique_name(m_pBus) : ""; }

  // Leaving the bus gives up every name and object of the peer, as a crashing service does.
  void Close() {
    for (guint id : m_subscriptions) g_dbus_connection_signal_unsubscribe(m_pBus, id);
    m_subscriptions.clear();
    for (guint id : m_objects) g_dbus_connection_unregister_object(m_pBus, id);
    m_objects.clear();
    if (m_pBus) {
      g_dbus_connection_close_sync(m_pBus, nullptr, nullptr);
      g_object_unref(m_pBus);
    }
    m_pBus = nullptr;
  }

  // Takes a well-known name; false when the bus gave it to nobody or to another.
  bool Own(const char* pszName) {
    if (!m_pBus) return false;
    GVariant* pReply = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "RequestName", g_variant_new("(su)", pszName, 4u /* DO_NOT_QUEUE */));
    guint32 result = 0;
    if (pReply) {
      g_variant_get(pReply, "(u)", &result);
      g_variant_unref(pReply);
    }
    return result == 1;  // PRIMARY_OWNER
  }

  bool HasOwner(const char* pszName) {
    GVariant* pReply = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "NameHasOwner", g_variant_new("(s)", pszName));
    gboolean bOwned = FALSE;
    if (pReply) {
      g_variant_get(pReply, "(b)", &bOwned);
      g_variant_unref(pReply);
    }
    return bOwned;
  }

  // The reply (to unref), or null with the error's text in *pError.
  GVariant* Call(const std::string& dest, const std::string& path, const char* pszInterface,
                 const char* pszMethod, GVariant* pArgs, std::string* pError = nullptr) {
    struct SReply {
      bool bDone = false;
      GVariant* pValue = nullptr;
      std::string error;
    } reply;
    if (!m_pBus) {
      if (pArgs) g_variant_unref(g_variant_ref_sink(pArgs));
      return nullptr;
    }
    g_dbus_connection_call(
        m_pBus, dest.c_str(), path.c_str(), pszInterface, pszMethod, pArgs, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* pSource, GAsyncResult* pResult, gpointer pData) {
          auto* pReply = static_cast<SReply*>(pData);
          GError* pErr = nullptr;
          pReply->pValue = g_dbus_connection_call_finish(G_DBUS_CONNECTION(pSource), pResult, &pErr);
          if (pErr) {
            pReply->error = pErr->message;
            g_error_free(pErr);
          }
          pReply->bDone = true;
        },
        &reply);
    // A peer serving from a thread of its own waits on that thread's context.
    if (GMainContext* pContext = g_main_context_get_thread_default()) {
      while (!reply.bDone) g_main_context_iteration(pContext, TRUE);
    } else {
      PumpUntil([&] { return reply.bDone; }, 8000);
    }
    if (pError) *pError = reply.error;
    return reply.pValue;
  }

  // A property's value (to unref), or null.
  GVariant* Property(const std::string& dest, const std::string& path, const char* pszInterface,
                     const char* pszName) {
    GVariant* pReply = Call(dest, path, "org.freedesktop.DBus.Properties", "Get",
                            g_variant_new("(ss)", pszInterface, pszName));
    if (!pReply) return nullptr;
    GVariant* pValue = nullptr;
    g_variant_get(pReply, "(v)", &pValue);
    g_variant_unref(pReply);
    return pValue;
  }

  // Exports an object described by XML; the vtable's user data is `pData`.
  bool Export(const char* pszPath, const char* pszXml, const GDBusInterfaceVTable* pVTable, gpointer pData) {
    GDBusNodeInfo* pNode = g_dbus_node_info_new_for_xml(pszXml, nullptr);
    if (!pNode || !m_pBus) return false;
    guint id = g_dbus_connection_register_object(m_pBus, pszPath, pNode->interfaces[0], pVTable, pData,
                                                 nullptr, nullptr);
    g_dbus_node_info_unref(pNode);
    if (id) m_objects.push_back(id);
    return id != 0;
  }

  // Every signal of that interface reaching this connection, as "member" into *pSeen.
  void Listen(const char* pszInterface, std::vector<std::string>* pSeen) {
    if (!m_pBus) return;
    m_subscriptions.push_back(g_dbus_connection_signal_subscribe(
        m_pBus, nullptr, pszInterface, nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* pszMember, GVariant*,
           gpointer pData) { static_cast<std::vector<std::string>*>(pData)->push_back(pszMember); },
        pSeen, nullptr));
  }

 private:
  GDBusConnection* m_pBus = nullptr;
  std::vector<guint> m_objects;
  std::vector<guint> m_subscriptions;
};

}  // namespace wintest
