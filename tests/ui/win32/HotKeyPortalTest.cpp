// Hot keys through the desktop portal's global shortcuts, against a portal of the test's own on
// the private session bus: the key is bound there (and not grabbed through X11), the portal's
// Activated arrives as WM_HOTKEY, the session's list follows the registrations, a refusal
// reads as a taken key, and another program on the bus cannot speak for the portal.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "BusPeer.h"
#include "DesktopServiceFakes.h"
#include "WindowTestSupport.h"
#include "support/CaseName.h"

using namespace wintest;

namespace {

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

// Another program on the session bus, which does not own the portal's name but knows what any
// program there can learn: the layer's unique name, the paths of its requests and session,
// the ids of its shortcuts.
class CForger {
 public:
  // Emits a signal as the portal would, to the layer alone or to everyone (pszTo null). Once
  // this returns the bus has passed the signal on: a call to the bus follows it, and the bus
  // answers a connection's messages in order. Any thread.
  void Emit(const char* pszTo, const std::string& path, const char* pszInterface, const char* pszMember,
            GVariant* pParams) {
    ASSERT_NE(m_peer.Get(), nullptr);
    ASSERT_TRUE(g_dbus_connection_emit_signal(m_peer.Get(), pszTo, path.c_str(), pszInterface, pszMember,
                                              pParams, nullptr));
    GVariant* pReply = g_dbus_connection_call_sync(m_peer.Get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                   G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    ASSERT_NE(pReply, nullptr);
    g_variant_unref(pReply);
  }
  std::string Name() const { return m_peer.UniqueName(); }

 private:
  CBusPeer m_peer;
};

// A Response that the forger sends for the layer's BindShortcuts request before the portal
// answers it, against the user's own answer.
struct SForgedResponse {
  const char* name;
  guint32 forgedCode;  // 0 granted (with every shortcut), 1 cancelled
  CFakePortal::EAnswer userAnswer;
  bool bBound;  // what RegisterHotKey must say: the user's answer
};

class HotKeyPortalForgedResponse : public HotKeyPortal, public ::testing::WithParamInterface<SForgedResponse> {};

TEST_P(HotKeyPortalForgedResponse, IsIgnoredAndThePortalsOwnAnswerCounts) {
  CForger forger;
  const SForgedResponse& c = GetParam();
  m_portal.SetAnswer(c.userAnswer);
  m_portal.SetBeforeAnswer([&](const std::string& client, const std::string& request,
                               const std::vector<std::string>& ids) {
    GVariantBuilder granted;
    g_variant_builder_init(&granted, G_VARIANT_TYPE("a(sa{sv})"));
    for (const std::string& id : ids)
      g_variant_builder_add(&granted, "(s@a{sv})", id.c_str(), g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
    GVariantDict results;
    g_variant_dict_init(&results, nullptr);
    g_variant_dict_insert_value(&results, "shortcuts", g_variant_builder_end(&granted));
    forger.Emit(client.c_str(), request, "org.freedesktop.portal.Request", "Response",
                g_variant_new("(u@a{sv})", c.forgedCode, g_variant_dict_end(&results)));
  });
  EXPECT_EQ(RegisterHotKey(m_hWnd, 6552, MOD_ALT, 'Q') != FALSE, c.bBound);
  m_portal.SetBeforeAnswer(nullptr);
  ASSERT_EQ(m_portal.Binds().size(), 1u) << "the forger's answer came before the portal's";
  if (!c.bBound) return;
  // The portal's own signals still reach the window.
  m_portal.Press(m_portal.Binds()[0][0].id);
  EXPECT_TRUE(PumpUntil([&] { return CountOf(m_hWnd, WM_HOTKEY) == 1; }));
  EXPECT_TRUE(UnregisterHotKey(m_hWnd, 6552));
}

INSTANTIATE_TEST_SUITE_P(
    Forgeries, HotKeyPortalForgedResponse,
    ::testing::Values(SForgedResponse{"GrantOverTheUsersRefusal", 0, CFakePortal::EAnswer::Cancel, false},
                      SForgedResponse{"RefusalOverTheUsersGrant", 1, CFakePortal::EAnswer::Grant, true}),
    ByCaseName());

// An Activated for the layer's session and shortcut, from the forger.
struct SForgedActivation {
  const char* name;
  bool bToTheLayer;  // sent to the layer's connection alone, else to everyone on the bus
};

class HotKeyPortalForgedActivation : public HotKeyPortal, public ::testing::WithParamInterface<SForgedActivation> {};

TEST_P(HotKeyPortalForgedActivation, RaisesNoHotKeyWhileThePortalsDoes) {
  CForger forger;
  ASSERT_TRUE(RegisterHotKey(m_hWnd, 6552, MOD_ALT, 'Q'));
  const std::string shortcut = m_portal.Binds()[0][0].id;
  const std::string client = m_portal.Client();
  forger.Emit(GetParam().bToTheLayer ? client.c_str() : nullptr, kPortalPath, "org.freedesktop.portal.GlobalShortcuts",
              "Activated",
              g_variant_new("(osta{sv})", m_portal.Sessions().back().c_str(), shortcut.c_str(),
                            static_cast<guint64>(0), nullptr));
  // The portal's own press reaches the layer after the forged one: once its WM_HOTKEY is in,
  // a forged one taken would have been too.
  m_portal.Press(shortcut);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(m_hWnd, WM_HOTKEY) >= 1; }));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_hWnd); }));
  EXPECT_EQ(CountOf(m_hWnd, WM_HOTKEY), 1u);
  EXPECT_TRUE(UnregisterHotKey(m_hWnd, 6552));
}

INSTANTIATE_TEST_SUITE_P(Forgeries, HotKeyPortalForgedActivation,
                         ::testing::Values(SForgedActivation{"SentToTheLayer", true},
                                           SForgedActivation{"Broadcast", false}),
                         ByCaseName());

}  // namespace
