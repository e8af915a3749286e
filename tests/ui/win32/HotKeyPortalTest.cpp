// Hot keys through the desktop portal's global shortcuts, against a portal of the test's own on
// the private session bus: the key is bound there (and not grabbed through X11), the portal's
// Activated arrives as WM_HOTKEY, the session's list follows the registrations, and a refusal
// reads as a taken key.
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

}  // namespace
