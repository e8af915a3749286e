/*
 * Plays two session-bus services for the tests: a tray watcher that records items, and a
 * global-shortcuts portal that records sessions and binds. Each exports its object on a CBusPeer
 * made in Start. The portal runs its peer on a thread with its own main context, so it can answer
 * while the window thread is blocked; Start waits for that thread to report its state, and Stop
 * ends its loop and joins it. Portal requests go to Answer, which replies with a request path and
 * then sends the outcome through Respond as a signal on that path.
 */
#include "DesktopServiceFakes.h"

#include <algorithm>

namespace wintest {

// The object is exported before the name is taken, so a client that sees the name appear already
// finds the object behind it. If the export fails, the name is not requested.
bool CFakeWatcher::Start() {
  m_pPeer = std::make_unique<CBusPeer>();
  static constexpr const char* kXml =
      "<node><interface name='org.kde.StatusNotifierWatcher'>"
      "<method name='RegisterStatusNotifierItem'><arg name='service' type='s' direction='in'/></method>"
      "<method name='RegisterStatusNotifierHost'><arg name='service' type='s' direction='in'/></method>"
      "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
      "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
      "<property name='ProtocolVersion' type='i' access='read'/>"
      "</interface></node>";
  static constexpr GDBusInterfaceVTable kVTable = {
      [](GDBusConnection*, const gchar* pszSender, const gchar*, const gchar*, const gchar* pszMethod,
         GVariant* pArgs, GDBusMethodInvocation* pInvocation, gpointer pData) {
        if (std::string(pszMethod) == "RegisterStatusNotifierItem") {
          const gchar* pszService = nullptr;
          g_variant_get(pArgs, "(&s)", &pszService);
          static_cast<CFakeWatcher*>(pData)->m_items.push_back({pszService, pszSender});
        }
        // A host registration gets the same empty reply as an item's but leaves no record.
        g_dbus_method_invocation_return_value(pInvocation, nullptr);
      },
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* pszName, GError**,
         gpointer) -> GVariant* {
        const std::string name = pszName;
        if (name == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
        if (name == "ProtocolVersion") return g_variant_new_int32(0);
        return g_variant_new_strv(nullptr, 0);
      },
      nullptr,
      {}};
  return m_pPeer->Export("/StatusNotifierWatcher", kXml, &kVTable, this) &&
         m_pPeer->Own("org.kde.StatusNotifierWatcher");
}

namespace {

// Turns a unique bus name into the element used in portal object paths: ":1.42" becomes "1_42".
std::string Escaped(const char* pszSender) {
  std::string sender = pszSender + 1;  // without the ':'
  std::replace(sender.begin(), sender.end(), '.', '_');
  return sender;
}
// A missing key, or a value that is not a string, leaves pszToken as it was, so the result is
// empty. The lookup borrows from pOptions; the returned string is a copy and outlives it.
std::string Token(GVariant* pOptions, const char* pszKey) {
  const gchar* pszToken = "";
  g_variant_lookup(pOptions, pszKey, "&s", &pszToken);
  return pszToken;
}

}  // namespace

bool CFakePortal::Start() {
  m_thread = std::thread([this] {
    GMainContext* pContext = g_main_context_new();
    // Must come before the peer is made: GDBus delivers an object's calls in the context that was
    // thread-default when it was registered, and CBusPeer::Call waits on that same context.
    g_main_context_push_thread_default(pContext);
    m_pLoop = g_main_loop_new(pContext, FALSE);
    {
      auto pPeer = std::make_unique<CBusPeer>();
      m_pPeer = pPeer.get();
      const bool bStarted = Export();
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = bStarted ? EState::Serving : EState::Failed;
      }
      // m_pLoop and m_pPeer are set by now, so Stop and Press can use them once Start returns.
      m_changed.notify_all();
      // After a failed start the loop is not run; the thread cleans up and ends, and Stop has just
      // to join it.
      if (bStarted) g_main_loop_run(m_pLoop);
      m_pPeer = nullptr;
    }
    g_main_loop_unref(m_pLoop);
    g_main_context_pop_thread_default(pContext);
    g_main_context_unref(pContext);
  });
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_state != EState::Starting; });
  return m_state == EState::Serving;
}

void CFakePortal::Stop() {
  if (!m_thread.joinable()) return;
  if (m_state == EState::Serving) {
    GMainLoop* pLoop = m_pLoop;
    // Queued on the portal's context, not called directly: a quit that came before g_main_loop_run
    // would be lost, while a queued one waits until the loop runs.
    g_main_context_invoke(g_main_loop_get_context(pLoop), [](gpointer p) {
      g_main_loop_quit(static_cast<GMainLoop*>(p));
      return G_SOURCE_REMOVE;
    }, pLoop);
  }
  m_thread.join();
}

// Broadcasts Activated for the last session, with an empty options dictionary from the null
// builder. A session must have been created first, as back() needs a non-empty list.
void CFakePortal::Press(const std::string& id) {
  const std::string session = Sessions().back();
  g_dbus_connection_emit_signal(m_pPeer->Get(), nullptr, kPortalPath, "org.freedesktop.portal.GlobalShortcuts",
                                "Activated",
                                g_variant_new("(osta{sv})", session.c_str(), id.c_str(), static_cast<guint64>(0),
                                              nullptr),
                                nullptr);
}

bool CFakePortal::Export() {
  static constexpr const char* kXml =
      "<node><interface name='org.freedesktop.portal.GlobalShortcuts'>"
      "<method name='CreateSession'><arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
      "<method name='BindShortcuts'><arg type='o' direction='in'/><arg type='a(sa{sv})' direction='in'/>"
      "<arg type='s' direction='in'/><arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
      "<property name='version' type='u' access='read'/>"
      "</interface></node>";
  static constexpr GDBusInterfaceVTable kVTable = {
      [](GDBusConnection*, const gchar* pszSender, const gchar*, const gchar*, const gchar* pszMethod,
         GVariant* pArgs, GDBusMethodInvocation* pInvocation, gpointer pData) {
        static_cast<CFakePortal*>(pData)->Answer(pszSender, pszMethod, pArgs, pInvocation);
      },
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**, gpointer) {
        return g_variant_new_uint32(1);
      },
      nullptr,
      {}};
  static constexpr const char* kSessionXml =
      "<node><interface name='org.freedesktop.portal.Session'><method name='Close'/></interface></node>";
  // Set before the name is taken, since Answer needs it for the first CreateSession.
  m_pSessionXml = kSessionXml;
  return m_pPeer->Export(kPortalPath, kXml, &kVTable, this) && m_pPeer->Own("org.freedesktop.portal.Desktop");
}

void CFakePortal::Respond(const char* pszSender, const std::string& request, guint32 code, GVariant* pResults) {
  g_dbus_connection_emit_signal(m_pPeer->Get(), pszSender, request.c_str(), "org.freedesktop.portal.Request",
                                "Response", g_variant_new("(u@a{sv})", code, pResults), nullptr);
}

// Runs on the portal's thread and holds m_mutex to the end, even during m_before, so that callback
// must not take the mutex again.
void CFakePortal::Answer(const char* pszSender, const std::string& method, GVariant* pArgs, GDBusMethodInvocation* pInvocation) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_client = pszSender;
  // Sender ":1.42" with handle_token "t7" gives kPortalPath + "/request/1_42/t7". The client can
  // work this out beforehand and subscribe before it calls.
  const std::string base = std::string(kPortalPath) + "/request/" + Escaped(pszSender) + "/";
  GVariantDict results;
  g_variant_dict_init(&results, nullptr);
  if (method == "CreateSession") {
    GVariant* pOptions = g_variant_get_child_value(pArgs, 0);
    const std::string request = base + Token(pOptions, "handle_token");
    const std::string session =
        std::string(kPortalPath) + "/session/" + Escaped(pszSender) + "/" + Token(pOptions, "session_handle_token");
    g_variant_unref(pOptions);
    m_sessions.push_back(session);
    static constexpr GDBusInterfaceVTable kSessionVTable = {
        [](GDBusConnection*, const gchar*, const gchar* pszPath, const gchar*, const gchar*, GVariant*,
           GDBusMethodInvocation* pCall, gpointer pData) {
          auto* pPortal = static_cast<CFakePortal*>(pData);
          // Taking the mutex here cannot clash with Answer, as both run in turn from the portal's
          // loop.
          std::lock_guard<std::mutex> lock(pPortal->m_mutex);
          pPortal->m_closed.push_back(pszPath);
          g_dbus_method_invocation_return_value(pCall, nullptr);
        },
        nullptr, nullptr, {}};
    m_pPeer->Export(session.c_str(), m_pSessionXml, &kSessionVTable, this);
    // The reply goes out before Response on the same connection, so the client gets them in that
    // order.
    g_dbus_method_invocation_return_value(pInvocation, g_variant_new("(o)", request.c_str()));
    g_variant_dict_insert(&results, "session_handle", "s", session.c_str());
    Respond(pszSender, request, 0, g_variant_dict_end(&results));
    return;
  }
  // BindShortcuts
  GVariant* pList = g_variant_get_child_value(pArgs, 1);
  GVariant* pOptions = g_variant_get_child_value(pArgs, 3);
  const std::string request = base + Token(pOptions, "handle_token");
  g_variant_unref(pOptions);
  std::vector<SShortcut> bound;
  GVariantBuilder granted;
  g_variant_builder_init(&granted, G_VARIANT_TYPE("a(sa{sv})"));
  GVariantIter iter;
  g_variant_iter_init(&iter, pList);
  const gchar* pszId = nullptr;
  GVariant* pProps = nullptr;
  const gsize count = g_variant_n_children(pList);
  // pszId borrows from pList, which must live until the loop ends; pProps is a new reference,
  // released in each round.
  for (gsize i = 0; g_variant_iter_next(&iter, "(&s@a{sv})", &pszId, &pProps); ++i) {
    SShortcut shortcut{pszId, "", ""};
    const gchar* psz = nullptr;
    if (g_variant_lookup(pProps, "description", "&s", &psz)) shortcut.description = psz;
    if (g_variant_lookup(pProps, "preferred_trigger", "&s", &psz)) shortcut.trigger = psz;
    g_variant_unref(pProps);
    bound.push_back(shortcut);
    // Of three shortcuts, i = 2 is left out and the first two are granted; m_binds still records
    // all three. A lone shortcut leaves an empty grant.
    if (m_answer == EAnswer::LeaveOut && i + 1 == count) continue;  // the newest
    g_variant_builder_add(&granted, "(s@a{sv})", pszId, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
  }
  g_variant_unref(pList);
  m_binds.push_back(bound);
  // Called after the bind is recorded but before the client has any answer to it.
  if (m_before) {
    std::vector<std::string> ids;
    for (const SShortcut& shortcut : bound) ids.push_back(shortcut.id);
    m_before(pszSender, request, ids);
  }
  g_dbus_method_invocation_return_value(pInvocation, g_variant_new("(o)", request.c_str()));
  g_variant_dict_insert_value(&results, "shortcuts", g_variant_builder_end(&granted));
  // A cancel is told by code 1 alone; the results still carry the shortcuts list.
  Respond(pszSender, request, m_answer == EAnswer::Cancel ? 1 : 0, g_variant_dict_end(&results));
}

}  // namespace wintest
