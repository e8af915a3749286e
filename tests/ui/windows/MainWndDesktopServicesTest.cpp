// The main game window on desktops that offer their tray and global shortcuts as D-Bus
// services: a tray watcher with its host and a portal of the tests' own, on the private
// session bus, meet the real window's tray icon (callback 1025, the "退出" menu) and its boss
// key (Alt+Q).
#include <map>

#include "MainWndTestSupport.h"
#include "ui/win32/DesktopServiceFakes.h"
#include "ui/win32/WindowTestSupport.h"

using namespace mainwndtest;
using wintest::CFakePortal;
using wintest::CFakeWatcher;
using wintest::PumpUntil;

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

// The main window with a tray watcher on the bus before it opens: its icon is an item there.
class MainWndStatusNotifierTest : public MainWndTest {
 protected:
  void SetUp() override {
    MainWndTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(m_watcher.Start());
    ASSERT_TRUE(Open());
    ASSERT_TRUE(PumpUntil([&] { return !m_watcher.Items().empty(); }));
    m_service = m_watcher.Items().back().service;
  }
  void TearDown() override {
    MainWndTest::TearDown();
    m_watcher.Stop();
  }
  wintest::CBusPeer& Host() { return m_watcher.Host(); }
  GVariant* ItemProperty(const char* pszName) {
    return Host().Property(m_service, "/StatusNotifierItem", kItemInterface, pszName);
  }
  // A host's click on the item; true once the item answered.
  bool CallItem(const char* pszMethod) {
    std::string error;
    GVariant* pReply =
        Host().Call(m_service, "/StatusNotifierItem", kItemInterface, pszMethod, g_variant_new("(ii)", 10, 10), &error);
    if (!pReply) ADD_FAILURE() << pszMethod << ": " << error;
    else g_variant_unref(pReply);
    return pReply != nullptr;
  }

  CFakeWatcher m_watcher;
  std::string m_service;
};

TEST_F(MainWndStatusNotifierTest, HostReadsTheProductsTipAndIconAndActivateHidesThenShows) {
  GVariant* pTip = ItemProperty("ToolTip");
  ASSERT_NE(pTip, nullptr);
  ASSERT_TRUE(g_variant_is_of_type(pTip, G_VARIANT_TYPE("(sa(iiay)ss)"))) << g_variant_get_type_string(pTip);
  const gchar* pszTitle = nullptr;
  g_variant_get_child(pTip, 2, "&s", &pszTitle);
  EXPECT_STREQ(pszTitle, "苍岚剑途");
  g_variant_unref(pTip);

  // The window's icon resource, as pixmaps with pixels in them.
  GVariant* pPixmaps = ItemProperty("IconPixmap");
  ASSERT_NE(pPixmaps, nullptr);
  ASSERT_GT(g_variant_n_children(pPixmaps), 0u);
  gint32 width = 0, height = 0;
  GVariant* pBytes = nullptr;
  g_variant_get_child(pPixmaps, 0, "(ii@ay)", &width, &height, &pBytes);
  EXPECT_GT(width, 0);
  EXPECT_EQ(g_variant_get_size(pBytes), static_cast<gsize>(width) * height * 4);
  gsize n = 0;
  auto* p = static_cast<const guint8*>(g_variant_get_fixed_array(pBytes, &n, 1));
  bool bOpaqueSomewhere = false;
  for (gsize i = 0; i < n; i += 4) bOpaqueSomewhere = bOpaqueSomewhere || p[i] != 0;
  EXPECT_TRUE(bOpaqueSomewhere) << "an icon of nothing but transparent pixels";
  g_variant_unref(pBytes);
  g_variant_unref(pPixmaps);

  ASSERT_TRUE(IsWindowVisible(m_hWnd));
  ASSERT_TRUE(CallItem("Activate"));
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_hWnd); }));
  ASSERT_TRUE(CallItem("Activate"));
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(m_hWnd) != FALSE; }));
}

// The host's right click opens the pop-up tray menu; a host that shows only the exported
// menu gets the same one item, and choosing it there asks before closing.
TEST_F(MainWndStatusNotifierTest, ContextMenuOpensTheTrayMenuAndQuitFromTheExportedMenuAsksThenCloses) {
  const std::wstring kQuestion = L"苍岚剑途|此操作将退出游戏，是否继续？";
  {
    // With the main window hidden, the pop-up menu is this program's one window on screen.
    ASSERT_TRUE(CallItem("Activate"));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_hWnd); }));
    CBoxAnswerer answerer({L"&No"});
    wintest::RunLater(
        "timeout 20 xdotool search --sync --onlyvisible --classname '^ui_windows$' >/dev/null && "
        "xdotool key Down Return");
    ASSERT_TRUE(CallItem("ContextMenu"));
    ASSERT_TRUE(PumpUntil([&] { return answerer.Done(); }, 20000));
    EXPECT_EQ(answerer.seen, std::vector<std::wstring>{kQuestion});
    ASSERT_TRUE(browsertest::FlushLoop());
    EXPECT_TRUE(IsWindow(m_hWnd));
    ASSERT_TRUE(CallItem("Activate"));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(m_hWnd) != FALSE; }));
  }

  GVariant* pPath = ItemProperty("Menu");
  ASSERT_NE(pPath, nullptr);
  const std::string menuPath = g_variant_get_string(pPath, nullptr);
  g_variant_unref(pPath);
  std::string error;
  GVariant* pShow =
      Host().Call(m_service, menuPath, kMenuInterface, "AboutToShow", g_variant_new("(i)", 0), &error);
  ASSERT_NE(pShow, nullptr) << error;
  g_variant_unref(pShow);
  GVariant* pLayout = Host().Call(m_service, menuPath, kMenuInterface, "GetLayout",
                                  g_variant_new("(iias)", 0, -1, nullptr), &error);
  ASSERT_NE(pLayout, nullptr) << error;
  GVariant* pRoot = g_variant_get_child_value(pLayout, 1);
  GVariant* pChildren = g_variant_get_child_value(pRoot, 2);
  std::vector<std::string> labels;
  std::map<std::string, gint32> ids;
  for (gsize i = 0; i < g_variant_n_children(pChildren); ++i) {
    GVariant* pBoxed = g_variant_get_child_value(pChildren, i);
    GVariant* pChild = g_variant_get_variant(pBoxed);
    gint32 id = 0;
    GVariant* pProps = nullptr;
    g_variant_get_child(pChild, 0, "i", &id);
    g_variant_get_child(pChild, 1, "@a{sv}", &pProps);
    const gchar* pszLabel = "";
    g_variant_lookup(pProps, "label", "&s", &pszLabel);
    labels.push_back(pszLabel);
    ids[pszLabel] = id;
    g_variant_unref(pProps);
    g_variant_unref(pChild);
    g_variant_unref(pBoxed);
  }
  g_variant_unref(pChildren);
  g_variant_unref(pRoot);
  g_variant_unref(pLayout);
  ASSERT_EQ(labels, std::vector<std::string>{"退出"});

  // No keeps the window; yes closes it and brings the login window back with 1000.
  for (const wchar_t* pszAnswer : {L"&No", L"&Yes"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(pszAnswer)));
    CBoxAnswerer answerer({pszAnswer});
    GVariant* pEvent =
        Host().Call(m_service, menuPath, kMenuInterface, "Event",
                    g_variant_new("(isvu)", ids["退出"], "clicked", g_variant_new_int32(0), 0u), &error);
    ASSERT_NE(pEvent, nullptr) << error;
    g_variant_unref(pEvent);
    ASSERT_TRUE(PumpUntil([&] { return answerer.Done(); }, 20000));
    EXPECT_EQ(answerer.seen, std::vector<std::wstring>{kQuestion});
    if (std::wstring(pszAnswer) == L"&No") {
      ASSERT_TRUE(browsertest::FlushLoop());
      EXPECT_TRUE(IsWindow(m_hWnd));
      EXPECT_EQ(wintest::LastOf(m_hLogin, kLoginReturnMessage), nullptr);
    }
  }
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(m_hWnd); }));
  m_pWnd = nullptr;  // it deleted itself with its window
  ASSERT_TRUE(PumpUntil([&] { return wintest::LastOf(m_hLogin, kLoginReturnMessage) != nullptr; }));
  EXPECT_EQ(wintest::LastOf(m_hLogin, kLoginReturnMessage)->wParam, 0u);
  EXPECT_TRUE(IsWindowVisible(m_hLogin));
  // The window's end takes its item off the bus.
  EXPECT_TRUE(PumpUntil([&] { return !Host().HasOwner(m_service.c_str()); }));
}

// With the portal offering global shortcuts, the boss key is bound there and the portal's
// Activated is the key.
class MainWndPortalBossKeyTest : public MainWndTest {
 protected:
  void SetUp() override {
    MainWndTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(m_portal.Start());
  }
  // The window goes first: its key's session is closed while the portal still serves.
  void TearDown() override {
    MainWndTest::TearDown();
    m_portal.Stop();
  }
  CFakePortal m_portal;
};

TEST_F(MainWndPortalBossKeyTest, AltQIsBoundThereAndActivatedHidesAndShowsTheWindow) {
  ASSERT_TRUE(Open());
  // The game's host window binds F11 in the same session; the boss key is bound first.
  ASSERT_FALSE(m_portal.Binds().empty());
  std::vector<std::string> triggers;
  for (const wintest::SShortcut& s : m_portal.Binds().back()) triggers.push_back(s.trigger);
  ASSERT_EQ(triggers, (std::vector<std::string>{"ALT+q", "F11"}));
  EXPECT_EQ(m_portal.Sessions().size(), 1u);
  const wintest::SShortcut shortcut = m_portal.Binds().back()[0];
  EXPECT_EQ(shortcut.description, "苍岚剑途");

  m_portal.Press(shortcut.id);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_hWnd); }));
  EXPECT_EQ(g_bMainVisible, 0);
  m_portal.Press(shortcut.id);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(m_hWnd) != FALSE; }));
  EXPECT_EQ(g_bMainVisible, 1);

  // Closing the window gives the key back to the portal.
  DestroyWindow(m_hWnd);
  m_pWnd = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return m_portal.Closed() == m_portal.Sessions(); }));
}

}  // namespace
