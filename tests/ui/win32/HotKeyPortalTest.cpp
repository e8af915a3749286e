// Hot keys through the desktop portal's global shortcuts, against a portal of the test's own on
// the private session bus: the key is bound there (and not grabbed through X11), the portal's
// Activated arrives as WM_HOTKEY, the session's list follows the registrations, and a refusal
// reads as a taken key.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "BusPeer.h"
#include "WindowTestSupport.h"
#include "support/CaseName.h"

using namespace wintest;

namespace {

constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

struct SShortcut {
  std::string id;
  std::string description;
  std::string trigger;
};

// The portal's side of org.freedesktop.portal.GlobalShortcuts: sessions, the lists bound, and
// the user's answer (granted, cancelled, or granted without a key). It serves from a thread of
// its own, since RegisterHotKey blocks the window thread until the portal answers; what it
// records is read under its lock.
class CFakePortal {
 public:
  enum class EAnswer { Grant, Cancel, LeaveOut };

  ~CFakePortal() { Stop(); }

  bool Start() {
    m_thread = std::thread([this] {
      GMainContext* pContext = g_main_context_new();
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
        m_changed.notify_all();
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
  void Stop() {
    if (!m_thread.joinable()) return;
    if (m_state == EState::Serving) {
      GMainLoop* pLoop = m_pLoop;
      g_main_context_invoke(g_main_loop_get_context(pLoop), [](gpointer p) {
        g_main_loop_quit(static_cast<GMainLoop*>(p));
        return G_SOURCE_REMOVE;
      }, pLoop);
    }
    m_thread.join();
  }

  // The user presses the shortcut.
  void Press(const std::string& id) {
    const std::string session = Sessions().back();
    g_dbus_connection_emit_signal(m_pPeer->Get(), nullptr, kPortalPath, "org.freedesktop.portal.GlobalShortcuts",
                                  "Activated",
                                  g_variant_new("(osta{sv})", session.c_str(), id.c_str(), static_cast<guint64>(0),
                                                nullptr),
                                  nullptr);
  }

  void SetAnswer(EAnswer answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = answer;
  }
  std::vector<std::string> Sessions() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessions;
  }
  std::vector<std::string> Closed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
  }
  std::vector<std::vector<SShortcut>> Binds() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_binds;
  }

 private:
  bool Export() {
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
    m_pSessionXml = kSessionXml;
    return m_pPeer->Export(kPortalPath, kXml, &kVTable, this) && m_pPeer->Own("org.freedesktop.portal.Desktop");
  }

  static std::string Escaped(const char* pszSender) {
    std::string sender = pszSender + 1;  // without the ':'
    std::replace(sender.begin(), sender.end(), '.', '_');
    return sender;
  }
  static std::string Token(GVariant* pOptions, const char* pszKey) {
    const gchar* pszToken = "";
    g_variant_lookup(pOptions, pszKey, "&s", &pszToken);
    return pszToken;
  }
  void Respond(const char* pszSender, const std::string& request, guint32 code, GVariant* pResults) {
    g_dbus_connection_emit_signal(m_pPeer->Get(), pszSender, request.c_str(), "org.freedesktop.portal.Request",
                                  "Response", g_variant_new("(u@a{sv})", code, pResults), nullptr);
  }
  void Answer(const char* pszSender, const std::string& method, GVariant* pArgs, GDBusMethodInvocation* pInvocation) {
    std::unique_lock<std::mutex> lock(m_mutex);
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
            std::lock_guard<std::mutex> lock(pPortal->m_mutex);
            pPortal->m_closed.push_back(pszPath);
            g_dbus_method_invocation_return_value(pCall, nullptr);
          },
          nullptr, nullptr, {}};
      m_pPeer->Export(session.c_str(), m_pSessionXml, &kSessionVTable, this);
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
    for (gsize i = 0; g_variant_iter_next(&iter, "(&s@a{sv})", &pszId, &pProps); ++i) {
      SShortcut shortcut{pszId, "", ""};
      const gchar* psz = nullptr;
      if (g_variant_lookup(pProps, "description", "&s", &psz)) shortcut.description = psz;
      if (g_variant_lookup(pProps, "preferred_trigger", "&s", &psz)) shortcut.trigger = psz;
      g_variant_unref(pProps);
      bound.push_back(shortcut);
      if (m_answer == EAnswer::LeaveOut && i + 1 == count) continue;  // the newest
      g_variant_builder_add(&granted, "(s@a{sv})", pszId, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
    }
    g_variant_unref(pList);
    m_binds.push_back(bound);
    g_dbus_method_invocation_return_value(pInvocation, g_variant_new("(o)", request.c_str()));
    g_variant_dict_insert_value(&results, "shortcuts", g_variant_builder_end(&granted));
    Respond(pszSender, request, m_answer == EAnswer::Cancel ? 1 : 0, g_variant_dict_end(&results));
  }

  enum class EState { Starting, Serving, Failed };

  std::thread m_thread;
  GMainLoop* m_pLoop = nullptr;
  CBusPeer* m_pPeer = nullptr;  // the portal thread's
  const char* m_pSessionXml = nullptr;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  EState m_state = EState::Starting;
  EAnswer m_answer = EAnswer::Grant;
  std::vector<std::string> m_sessions;
  std::vector<std::string> m_closed;
  std::vector<std::vector<SShortcut>> m_binds;
};

// Whether another X client could grab the key now: false while this program holds it in X.
bool XGrabIsFree(KeySym keysym, unsigned int mods) {
  Display* pOther = XOpenDisplay(nullptr);
  if (!pOther) return false;
  static bool s_bRefused;
  s_bRefused = false;
  auto* pOld = XSetErrorHandler([](Display*, XErrorEvent*) { s_bRefused = true; return 0; });
  Window root = DefaultRootWindow(pOther);
  KeyCode code = XKeysymToKeycode(pOther, keysym);
  XGrabKey(pOther, code, mods, root, False, GrabModeAsync, GrabModeAsync);
  XSync(pOther, False);
  XUngrabKey(pOther, code, mods, root);
  XSync(pOther, False);
  XSetErrorHandler(pOld);
  XCloseDisplay(pOther);
  return !s_bRefused;
}

class HotKeyPortal : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorded().clear();
    EnsureClass(L"ZQTest_PortalKey");
    m_hWnd = CreateWindowExW(0, L"ZQTest_PortalKey", L"苍岚剑途", WS_POPUP | WS_VISIBLE, 100, 100, 120, 80, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
    // The boss key, as the game's main window has it: hide when shown, show when hidden.
    Override() = [this](HWND hWnd, UINT uMsg, WPARAM, LPARAM, LRESULT*) {
      if (hWnd == m_hWnd && uMsg == WM_HOTKEY) ShowWindow(hWnd, IsWindowVisible(hWnd) ? SW_HIDE : SW_SHOW);
      return false;
    };
    ASSERT_TRUE(m_portal.Start());
  }
  void TearDown() override {
    Override() = nullptr;
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  }
  HWND m_hWnd = nullptr;
  CFakePortal m_portal;
};

TEST_F(HotKeyPortal, AltQIsBoundThereAndActivatedHidesAndShowsTheWindow) {
  ASSERT_TRUE(RegisterHotKey(m_hWnd, 6552, MOD_ALT, 'Q'));
  ASSERT_EQ(m_portal.Sessions().size(), 1u);
  ASSERT_EQ(m_portal.Binds().size(), 1u);
  ASSERT_EQ(m_portal.Binds()[0].size(), 1u);
  const SShortcut shortcut = m_portal.Binds()[0][0];
  EXPECT_EQ(shortcut.trigger, "ALT+q");
  EXPECT_EQ(shortcut.description, "苍岚剑途");
  EXPECT_TRUE(XGrabIsFree(XK_q, Mod1Mask));  // the portal has the key, X11 does not

  m_portal.Press(shortcut.id);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_hWnd); }));
  const SRecorded* pHot = LastOf(m_hWnd, WM_HOTKEY);
  EXPECT_EQ(pHot->wParam, 6552u);
  EXPECT_EQ(pHot->lParam, MAKELPARAM(MOD_ALT, 'Q'));
  m_portal.Press(shortcut.id);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(m_hWnd) != FALSE; }));

  // The same key twice is refused before the portal is asked.
  EXPECT_FALSE(RegisterHotKey(m_hWnd, 7, MOD_ALT, 'Q'));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
  EXPECT_EQ(m_portal.Binds().size(), 1u);

  EXPECT_TRUE(UnregisterHotKey(m_hWnd, 6552));
  EXPECT_TRUE(PumpUntil([&] { return m_portal.Closed().size() == 1; }));
  EXPECT_EQ(m_portal.Closed()[0], m_portal.Sessions()[0]);
  EXPECT_FALSE(UnregisterHotKey(m_hWnd, 6552));
}

TEST_F(HotKeyPortal, SessionBindsEveryRegisteredKeyAndDestroyingTheWindowReleasesThem) {
  struct SCase {
    UINT fsModifiers;
    UINT vk;
    const char* trigger;
  };
  const SCase cases[] = {
      {MOD_CONTROL | MOD_SHIFT, VK_F1 + 8, "CTRL+SHIFT+F9"},
      {MOD_WIN | MOD_NOREPEAT, '7', "LOGO+7"},
      {MOD_ALT, 'Q', "ALT+q"},
  };
  int id = 1;
  for (const SCase& c : cases) ASSERT_TRUE(RegisterHotKey(m_hWnd, id++, c.fsModifiers, c.vk)) << c.trigger;
  EXPECT_EQ(m_portal.Sessions().size(), 1u);  // one session holds them all
  ASSERT_EQ(m_portal.Binds().size(), 3u);
  const std::vector<SShortcut> all = m_portal.Binds().back();
  ASSERT_EQ(all.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(all[i].trigger, cases[i].trigger);

  // Releasing one binds the rest again; the portal's shortcut ids stay those of the keys.
  EXPECT_TRUE(UnregisterHotKey(m_hWnd, 2));
  ASSERT_EQ(m_portal.Binds().size(), 4u);
  ASSERT_EQ(m_portal.Binds().back().size(), 2u);
  EXPECT_EQ(m_portal.Binds().back()[0].id, all[0].id);
  EXPECT_EQ(m_portal.Binds().back()[1].id, all[2].id);
  m_portal.Press(all[2].id);
  ASSERT_TRUE(PumpUntil([&] { return LastOf(m_hWnd, WM_HOTKEY) != nullptr; }));
  EXPECT_EQ(LastOf(m_hWnd, WM_HOTKEY)->wParam, 3u);

  DestroyWindow(m_hWnd);
  EXPECT_TRUE(PumpUntil([&] { return m_portal.Closed().size() == 1; }));
}

struct SRefusal {
  const char* name;
  CFakePortal::EAnswer answer;
};

class HotKeyPortalRefusal : public HotKeyPortal, public ::testing::WithParamInterface<SRefusal> {};

TEST_P(HotKeyPortalRefusal, ReadsAsATakenKeyAndGrabsNothingInX) {
  m_portal.SetAnswer(GetParam().answer);
  EXPECT_FALSE(RegisterHotKey(m_hWnd, 6552, MOD_ALT, 'Q'));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
  EXPECT_TRUE(XGrabIsFree(XK_q, Mod1Mask));
  EXPECT_FALSE(UnregisterHotKey(m_hWnd, 6552));
  // The user may say yes the next time.
  m_portal.SetAnswer(CFakePortal::EAnswer::Grant);
  EXPECT_TRUE(RegisterHotKey(m_hWnd, 6552, MOD_ALT, 'Q'));
  EXPECT_TRUE(UnregisterHotKey(m_hWnd, 6552));
}

INSTANTIATE_TEST_SUITE_P(Answers, HotKeyPortalRefusal,
                         ::testing::Values(SRefusal{"UserCancelled", CFakePortal::EAnswer::Cancel},
                                           SRefusal{"KeyLeftOut", CFakePortal::EAnswer::LeaveOut}),
                         ByCaseName());

}  // namespace
