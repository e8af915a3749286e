// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts). The
// program holds one portal session; every key registered is one shortcut of it, and the whole
// list is bound again when it changes, since the portal binds a session's list as one. The
// portal answers each request with a Response signal on a request object whose path follows
// from our bus name and a token of ours; the layer subscribes to it before asking, and waits on
// a main context of its own, so no window message is dispatched while RegisterHotKey waits.
// Any program on the session bus may emit a signal with that path and interface, and send it
// to us: Response and Activated are taken only from the connection that owns the portal's name
// when the session is made, to which the calls go too.
#include "HotKeyPortal.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HotKeyCodes.h"
#include "SessionBus.h"
#include "WindowImpl.h"

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
// A portal asks the user; a person answering a dialog is given this long before the layer
// takes the silence for a refusal.
constexpr guint kAnswerSeconds = 120;

struct SPortalKey {
  std::string shortcut;  // the shortcut's id in the session
  HWND hWnd;
  int id;
  UINT fsModifiers;
  UINT vk;
  std::string trigger;
  std::string description;
};

struct SPortal {
  std::string owner;    // the unique name of the portal's connection, while a session is open
  std::string session;  // the session's object path; empty before the first key
  guint activated = 0;  // the subscription to Activated, with the session
  unsigned tokens = 0;
  std::vector<SPortalKey> keys;  // window thread only
};

SPortal& Portal() {
  static SPortal* pPortal = new SPortal;
  return *pPortal;
}

std::string NewToken() { return "zq" + std::to_string(getpid()) + "_" + std::to_string(++Portal().tokens); }

// Where the portal puts a request or session object for this connection and token: the unique
// name without ':' and with '_' for '.'.
std::string ObjectPath(GDBusConnection* pBus, const char* pszKind, const std::string& token) {
  std::string sender = g_dbus_connection_get_unique_name(pBus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  std::replace(sender.begin(), sender.end(), '.', '_');
  return std::string(kPortalPath) + "/" + pszKind + "/" + sender + "/" + token;
}

struct SWait {
  bool bDone = false;
  guint32 response = 2;
  GVariant* pResults = nullptr;
};

void OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* pParams,
                gpointer pData) {
  auto* pWait = static_cast<SWait*>(pData);
  if (pWait->bDone || !g_variant_is_of_type(pParams, G_VARIANT_TYPE("(ua{sv})"))) return;
  g_variant_get(pParams, "(u@a{sv})", &pWait->response, &pWait->pResults);
  pWait->bDone = true;
}

// Calls a method that answers with a request object and waits for the request's Response.
// The response code (0 granted, 1 cancelled by the user, 2 otherwise, 3 no portal) and the
// results (to unref, or null).
guint32 Request(GDBusConnection* pBus, const char* pszMethod, GVariant* pArgs, const std::string& token,
                GVariant** ppResults) {
  *ppResults = nullptr;
  GMainContext* pContext = g_main_context_new();
  g_main_context_push_thread_default(pContext);
  SWait wait;
  const std::string requestPath = ObjectPath(pBus, "request", token);
  const char* pszPortal = Portal().owner.c_str();
  guint subscription = g_dbus_connection_signal_subscribe(
      pBus, pszPortal, "org.freedesktop.portal.Request", "Response", requestPath.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, OnResponse, &wait, nullptr);
  GError* pError = nullptr;
  GVariant* pReply = g_dbus_connection_call_sync(pBus, pszPortal, kPortalPath, kShortcutsInterface, pszMethod,
                                                 pArgs, G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1,
                                                 nullptr, &pError);
  if (pReply) {
    // A portal older than the token convention names the request itself: listen there too.
    const gchar* pszHandle = nullptr;
    g_variant_get(pReply, "(&o)", &pszHandle);
    guint other = 0;
    if (requestPath != pszHandle) {
      other = g_dbus_connection_signal_subscribe(pBus, pszPortal, "org.freedesktop.portal.Request", "Response",
                                                 pszHandle, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnResponse,
                                                 &wait, nullptr);
    }
    g_variant_unref(pReply);
    bool bTimedOut = false;
    GSource* pTimer = g_timeout_source_new_seconds(kAnswerSeconds);
    g_source_set_callback(
        pTimer, [](gpointer p) { *static_cast<bool*>(p) = true; return G_SOURCE_REMOVE; }, &bTimedOut, nullptr);
    g_source_attach(pTimer, pContext);
    while (!wait.bDone && !bTimedOut) g_main_context_iteration(pContext, TRUE);
    g_source_destroy(pTimer);
    g_source_unref(pTimer);
    if (bTimedOut) g_printerr("ZQGame: the desktop portal did not answer %s\n", pszMethod);
    if (other) g_dbus_connection_signal_unsubscribe(pBus, other);
  } else {
    g_printerr("ZQGame: the desktop portal refused %s (%s)\n", pszMethod, pError->message);
    g_error_free(pError);
    wait.response = 3;
  }
  g_dbus_connection_signal_unsubscribe(pBus, subscription);
  g_main_context_pop_thread_default(pContext);
  g_main_context_unref(pContext);
  *ppResults = wait.pResults;
  return wait.response;  // 2 when the portal never answered
}

// The unique name of the connection that owns the portal's name now; empty when none does.
std::string PortalOwner(GDBusConnection* pBus) {
  GVariant* pReply = g_dbus_connection_call_sync(
      pBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
      g_variant_new("(s)", kPortalName), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (!pReply) return std::string();
  const gchar* pszOwner = nullptr;
  g_variant_get(pReply, "(&s)", &pszOwner);
  std::string owner = pszOwner;
  g_variant_unref(pReply);
  return owner;
}

// Asked by the portal's name, which starts a portal the bus activates on demand.
bool OffersShortcuts(GDBusConnection* pBus) {
  GVariant* pReply = g_dbus_connection_call_sync(
      pBus, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, nullptr);
  if (!pReply) return false;
  g_variant_unref(pReply);
  return true;
}

// Main context. The portal tells of a pressed shortcut; the owner hears of it as WM_HOTKEY.
void OnActivated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* pParams,
                 gpointer) {
  if (!g_variant_is_of_type(pParams, G_VARIANT_TYPE("(osta{sv})"))) return;
  const gchar* pszSession = nullptr;
  const gchar* pszShortcut = nullptr;
  g_variant_get(pParams, "(&o&sta{sv})", &pszSession, &pszShortcut, nullptr, nullptr);
  if (Portal().session != pszSession) return;
  for (const SPortalKey& key : Portal().keys) {
    if (key.shortcut == pszShortcut)
      PostMessageW(key.hWnd, WM_HOTKEY, static_cast<WPARAM>(key.id),
                   MAKELPARAM(key.fsModifiers & ~MOD_NOREPEAT, key.vk));
  }
}

bool CreateSession(GDBusConnection* pBus) {
  const std::string token = NewToken();
  const std::string sessionToken = NewToken();
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(sessionToken.c_str()));
  GVariant* pResults = nullptr;
  const guint32 response = Request(pBus, "CreateSession", g_variant_new("(a{sv})", &options), token, &pResults);
  const gchar* pszSession = nullptr;
  // A string as the portal's documents say; some portals have sent an object path.
  if (response == 0 && pResults && !g_variant_lookup(pResults, "session_handle", "&s", &pszSession))
    g_variant_lookup(pResults, "session_handle", "&o", &pszSession);
  if (pszSession) Portal().session = pszSession;
  if (pResults) g_variant_unref(pResults);
  if (Portal().session.empty()) return false;
  Portal().activated = g_dbus_connection_signal_subscribe(pBus, Portal().owner.c_str(), kShortcutsInterface,
                                                         "Activated", kPortalPath, nullptr,
                                                         G_DBUS_SIGNAL_FLAGS_NONE, OnActivated, nullptr, nullptr);
  return true;
}

void CloseSession(GDBusConnection* pBus) {
  if (Portal().activated) g_dbus_connection_signal_unsubscribe(pBus, Portal().activated);
  Portal().activated = 0;
  if (!Portal().session.empty()) {
    g_dbus_connection_call(pBus, Portal().owner.c_str(), Portal().session.c_str(),
                           "org.freedesktop.portal.Session", "Close", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                           nullptr, nullptr, nullptr);
  }
  Portal().session.clear();
  Portal().owner.clear();
}

// Binds the list; the shortcuts the portal reports bound, or false for a refusal.
bool Bind(GDBusConnection* pBus, const std::vector<SPortalKey>& keys, std::vector<std::string>* pBound) {
  const std::string token = NewToken();
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
  for (const SPortalKey& key : keys) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "description", g_variant_new_string(key.description.c_str()));
    g_variant_builder_add(&properties, "{sv}", "preferred_trigger", g_variant_new_string(key.trigger.c_str()));
    g_variant_builder_add(&shortcuts, "(sa{sv})", key.shortcut.c_str(), &properties);
  }
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  GVariant* pResults = nullptr;
  const guint32 response =
      Request(pBus, "BindShortcuts",
              g_variant_new("(oa(sa{sv})sa{sv})", Portal().session.c_str(), &shortcuts, "", &options), token,
              &pResults);
  GVariant* pList = pResults ? g_variant_lookup_value(pResults, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")) : nullptr;
  if (pList) {
    GVariantIter iter;
    g_variant_iter_init(&iter, pList);
    const gchar* pszId = nullptr;
    while (g_variant_iter_next(&iter, "(&sa{sv})", &pszId, nullptr)) pBound->push_back(pszId);
    g_variant_unref(pList);
  }
  if (pResults) g_variant_unref(pResults);
  return response == 0;
}

std::string Description(HWND hWnd) {
  WCHAR szTitle[256] = L"";
  if (hWnd) GetWindowTextW(hWnd, szTitle, 256);
  if (szTitle[0]) return Win32Utf8(szTitle);
  const char* pszName = g_get_prgname();
  return pszName ? pszName : "hot key";
}

}  // namespace

EPortalBinding Win32PortalBindHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
  GDBusConnection* pBus = Win32SessionBus();
  if (!pBus) return EPortalBinding::Unavailable;
  if (Portal().session.empty()) {
    // The portal a new session belongs to, resolved once it runs: a portal that restarts has
    // lost its sessions anyway.
    if (!OffersShortcuts(pBus)) return EPortalBinding::Unavailable;
    Portal().owner = PortalOwner(pBus);
    if (Portal().owner.empty() || !CreateSession(pBus)) {
      Portal().owner.clear();
      return EPortalBinding::Unavailable;
    }
  }
  SPortalKey key{NewToken(), hWnd, id, fsModifiers, vk, Win32ShortcutTrigger(fsModifiers, vk), Description(hWnd)};
  std::vector<SPortalKey> keys = Portal().keys;
  keys.push_back(key);
  std::vector<std::string> bound;
  const bool bGranted = Bind(pBus, keys, &bound);
  // A portal that leaves the key out of what it bound has refused it, whatever it answered.
  if (!bGranted || std::find(bound.begin(), bound.end(), key.shortcut) == bound.end()) {
    if (Portal().keys.empty()) CloseSession(pBus);
    return EPortalBinding::Refused;
  }
  Portal().keys = std::move(keys);
  return EPortalBinding::Bound;
}

namespace {

// Releases the keys the predicate picks; whether there was one. The portal has no call to
// release one shortcut: the rest are bound again, or the session is closed when none is left.
template <typename Pick>
bool Unbind(Pick pick) {
  auto& keys = Portal().keys;
  const size_t before = keys.size();
  std::erase_if(keys, pick);
  if (keys.size() == before) return false;
  GDBusConnection* pBus = Win32SessionBus();
  if (!pBus) return true;
  std::vector<std::string> bound;
  if (keys.empty()) CloseSession(pBus);
  else Bind(pBus, keys, &bound);
  return true;
}

}  // namespace

bool Win32PortalUnbindHotKey(HWND hWnd, int id) {
  return Unbind([&](const SPortalKey& k) { return k.hWnd == hWnd && k.id == id; });
}

void Win32PortalDropWindow(HWND hWnd) {
  Unbind([&](const SPortalKey& k) { return k.hWnd == hWnd; });
}

bool Win32PortalHoldsHotKey(UINT fsModifiers, UINT vk) {
  return std::any_of(Portal().keys.begin(), Portal().keys.end(), [&](const SPortalKey& k) {
    return k.vk == vk && (k.fsModifiers & ~MOD_NOREPEAT) == (fsModifiers & ~MOD_NOREPEAT);
  });
}
