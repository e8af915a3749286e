// The tray icon on desktops whose tray is a StatusNotifierWatcher on the session bus: a watcher
// and host of the test's own (on the private bus) get the item, read its icon and tool tip,
// click it, open its D-Bus menu, and restart; the XEmbed icon shows only while no watcher is
// there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <map>
#include <regex>

#include "BusPeer.h"
#include "DesktopServiceFakes.h"
#include "WindowTestSupport.h"
#include "support/CaseName.h"
#include "win32/WindowGlue.h"
#include "win32/shellapi.h"

using namespace wintest;

namespace {

constexpr UINT kTrayMessage = WM_APP + 7;
constexpr UINT kShowCommand = 201;
constexpr UINT kQuitCommand = 202;

// A small icon of one colour, so that the pixmaps' bytes can be checked.
HICON SolidIcon() {
  GdkPixbuf* pPixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 8, 8);
  gdk_pixbuf_fill(pPixbuf, 0x112233ff);
  HICON hIcon = Win32IconFromImage(pPixbuf);
  g_object_unref(pPixbuf);
  return hIcon;
}

class StatusNotifierTray : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorded().clear();
    EnsureClass(L"ZQTest_SniTray");
    m_hWnd = CreateWindowExW(0, L"ZQTest_SniTray", L"sni owner", WS_POPUP | WS_VISIBLE, 200, 200, 120, 80,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
    // The owner behaves as the game's main window: a left click shows or hides it, a right
    // click opens its tray menu at the pointer, and "退出" ends it.
    Override() = [this](HWND hWnd, UINT uMsg, WPARAM, LPARAM lParam, LRESULT*) {
      if (hWnd != m_hWnd) return false;
      if (uMsg == kTrayMessage && lParam == WM_LBUTTONUP) {
        ShowWindow(hWnd, IsWindowVisible(hWnd) ? SW_HIDE : SW_SHOW);
      } else if (uMsg == kTrayMessage && lParam == WM_RBUTTONUP) {
        HMENU hMenu = CreatePopupMenu();
        AppendMenuW(hMenu, MF_STRING, kShowCommand, L"显示主界面");
        AppendMenuW(hMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(hMenu, MF_STRING, kQuitCommand, L"退出");
        POINT pt{};
        GetCursorPos(&pt);
        ++m_menusTracked;
        UINT chosen = TrackPopupMenu(hMenu, m_trackFlags, pt.x, pt.y, 0, hWnd, nullptr);
        DestroyMenu(hMenu);
        if ((m_trackFlags & TPM_RETURNCMD) && chosen == kQuitCommand) DestroyWindow(hWnd);
      }
      return false;
    };
    m_hIcon = SolidIcon();
  }
  void TearDown() override {
    Override() = nullptr;
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    DestroyIcon(m_hIcon);
    m_watcher.Stop();
    if (m_trayer > 0) {
      kill(m_trayer, SIGTERM);
      waitpid(m_trayer, nullptr, 0);
    }
  }
  NOTIFYICONDATAW Data() {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = m_hWnd;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = m_hIcon;
    wcscpy(data.szTip, L"苍岚 tray");
    return data;
  }
  // Adds the icon and waits for the watcher to hear of it.
  void AddAndRegister() {
    NOTIFYICONDATAW data = Data();
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    ASSERT_TRUE(PumpUntil([&] { return !m_watcher.Items().empty(); }));
    m_service = m_watcher.Items().back().service;
  }
  GVariant* ItemProperty(const char* pszName) {
    return m_watcher.Host().Property(m_service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", pszName);
  }
  GVariant* CallItem(const char* pszMethod) {
    return m_watcher.Host().Call(m_service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", pszMethod,
                                 g_variant_new("(ii)", 10, 10));
  }
  void StartTrayHost() {
    m_trayer = fork();
    if (m_trayer == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      execlp("trayer", "trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel", "--width", "120",
             "--heighttype", "pixel", "--height", "32", "--SetDockType", "false", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(m_trayer, 0);
    ASSERT_TRUE(PumpUntil([] { return !Output("xdotool search --classname '^trayer$'").empty(); }));
  }
  // Whether trayer's panel holds a window of this program (the XEmbed icon).
  bool Embedded() {
    std::string panel = Output("xdotool search --classname '^panel$' | head -n1");
    if (panel.empty()) return false;
    return Output("xwininfo -tree -id " + panel).find("(\"ui_win32\"") != std::string::npos;
  }

  HWND m_hWnd = nullptr;
  HICON m_hIcon = nullptr;
  UINT m_trackFlags = TPM_LEFTALIGN;
  int m_menusTracked = 0;
  CFakeWatcher m_watcher;
  std::string m_service;
  pid_t m_trayer = -1;
};

TEST_F(StatusNotifierTray, RegistersWithTheWatcherAndHostsReadItsIconAndTip) {
  ASSERT_TRUE(m_watcher.Start());
  AddAndRegister();
  EXPECT_EQ(m_service.rfind("org.kde.StatusNotifierItem-", 0), 0u) << m_service;

  // Square pixmaps at the panel sizes, every pixel the icon's colour in ARGB byte order.
  GVariant* pPixmaps = ItemProperty("IconPixmap");
  ASSERT_NE(pPixmaps, nullptr);
  std::vector<int> sizes;
  GVariantIter iter;
  g_variant_iter_init(&iter, pPixmaps);
  gint32 width = 0, height = 0;
  GVariant* pBytes = nullptr;
  while (g_variant_iter_next(&iter, "(ii@ay)", &width, &height, &pBytes)) {
    sizes.push_back(width);
    EXPECT_EQ(width, height);
    gsize n = 0;
    auto* p = static_cast<const guint8*>(g_variant_get_fixed_array(pBytes, &n, 1));
    ASSERT_EQ(n, static_cast<gsize>(width) * height * 4);
    EXPECT_EQ(p[0], 0xff);
    EXPECT_EQ(p[1], 0x11);
    EXPECT_EQ(p[2], 0x22);
    EXPECT_EQ(p[3], 0x33);
    EXPECT_EQ(p[n - 1], 0x33);
    g_variant_unref(pBytes);
  }
  g_variant_unref(pPixmaps);
  for (int wanted : {16, 22, 24, 32, 48})
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), wanted), sizes.end()) << wanted;

  auto Text = [&](const char* pszName) {
    GVariant* pValue = ItemProperty(pszName);
    if (!pValue) return std::string("<none>");
    std::string text;
    if (g_variant_is_of_type(pValue, G_VARIANT_TYPE_STRING)) {
      text = g_variant_get_string(pValue, nullptr);
    } else if (g_variant_is_of_type(pValue, G_VARIANT_TYPE("(sa(iiay)ss)"))) {
      const gchar* pszTitle = nullptr;
      g_variant_get_child(pValue, 2, "&s", &pszTitle);
      text = pszTitle;
    }
    g_variant_unref(pValue);
    return text;
  };
  EXPECT_EQ(Text("Title"), "苍岚 tray");
  EXPECT_EQ(Text("ToolTip"), "苍岚 tray");
  EXPECT_EQ(Text("Status"), "Active");
  GVariant* pIsMenu = ItemProperty("ItemIsMenu");
  ASSERT_NE(pIsMenu, nullptr);
  EXPECT_FALSE(g_variant_get_boolean(pIsMenu));  // so hosts call Activate on a left click
  g_variant_unref(pIsMenu);

  std::vector<std::string> signals;
  m_watcher.Host().Listen("org.kde.StatusNotifierItem", &signals);
  NOTIFYICONDATAW data = Data();
  data.uFlags = NIF_TIP;
  wcscpy(data.szTip, L"changed");
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
  EXPECT_TRUE(PumpUntil([&] { return std::find(signals.begin(), signals.end(), "NewToolTip") != signals.end(); }));
  EXPECT_EQ(Text("ToolTip"), "changed");

  // Removing the icon gives up its name, which is how the watcher and hosts learn it went.
  EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  EXPECT_TRUE(PumpUntil([&] { return !m_watcher.Host().HasOwner(m_service.c_str()); }));
}

TEST_F(StatusNotifierTray, ActivateTogglesTheOwnerAndContextMenuOpensItsMenuAtThePointer) {
  ASSERT_TRUE(m_watcher.Start());
  AddAndRegister();
  ASSERT_TRUE(IsWindowVisible(m_hWnd));
  GVariant* pReply = CallItem("Activate");
  ASSERT_NE(pReply, nullptr);
  g_variant_unref(pReply);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_hWnd); }));
  g_variant_unref(CallItem("Activate"));
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(m_hWnd) != FALSE; }));
  g_variant_unref(CallItem("Activate"));
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(m_hWnd); }));

  // The pop-up menu, with its owner hidden, is the program's one window on screen: "退出" is
  // its last item, and choosing it ends the owner as on the X11 tray.
  const int menusBefore = m_menusTracked;
  RunLater("xdotool search --sync --onlyvisible --classname '^ui_win32$' >/dev/null; xdotool key Up Return");
  g_variant_unref(CallItem("ContextMenu"));
  ASSERT_TRUE(PumpUntil([&] { return m_menusTracked > menusBefore; }));
  ASSERT_TRUE(PumpUntil([&] { return LastOf(m_hWnd, WM_COMMAND) != nullptr; }));
  EXPECT_EQ(LOWORD(LastOf(m_hWnd, WM_COMMAND)->wParam), kQuitCommand);
}

// The D-Bus menu holds the pop-up menu's items; choosing one does what the pop-up would,
// whether the owner takes the choice as WM_COMMAND or as TrackPopupMenu's return value.
struct STrackCase {
  const char* name;
  UINT flags;
};

class StatusNotifierTrayMenu : public StatusNotifierTray, public ::testing::WithParamInterface<STrackCase> {};

TEST_P(StatusNotifierTrayMenu, HoldsTheOwnersItemsAndChoosingQuitEndsTheOwner) {
  m_trackFlags = GetParam().flags;
  ASSERT_TRUE(m_watcher.Start());
  AddAndRegister();
  GVariant* pPath = ItemProperty("Menu");
  ASSERT_NE(pPath, nullptr);
  const std::string menuPath = g_variant_get_string(pPath, nullptr);
  g_variant_unref(pPath);

  std::string error;
  GVariant* pShow = m_watcher.Host().Call(m_service, menuPath, "com.canonical.dbusmenu", "AboutToShow",
                                          g_variant_new("(i)", 0), &error);
  ASSERT_NE(pShow, nullptr) << error;
  g_variant_unref(pShow);
  GVariant* pLayout = m_watcher.Host().Call(m_service, menuPath, "com.canonical.dbusmenu", "GetLayout",
                                            g_variant_new("(iias)", 0, -1, nullptr), &error);
  ASSERT_NE(pLayout, nullptr) << error;
  GVariant* pRoot = g_variant_get_child_value(pLayout, 1);
  GVariant* pChildren = g_variant_get_child_value(pRoot, 2);
  std::vector<std::string> shown;
  std::map<std::string, gint32> ids;
  for (gsize i = 0; i < g_variant_n_children(pChildren); ++i) {
    GVariant* pChild = g_variant_get_variant(g_variant_get_child_value(pChildren, i));
    gint32 id = 0;
    GVariant* pProps = nullptr;
    g_variant_get_child(pChild, 0, "i", &id);
    g_variant_get_child(pChild, 1, "@a{sv}", &pProps);
    const gchar* pszLabel = nullptr;
    const gchar* pszType = nullptr;
    if (g_variant_lookup(pProps, "type", "&s", &pszType)) shown.push_back(std::string("<") + pszType + ">");
    else if (g_variant_lookup(pProps, "label", "&s", &pszLabel)) shown.push_back(pszLabel);
    if (pszLabel) ids[pszLabel] = id;
    g_variant_unref(pProps);
    g_variant_unref(pChild);
  }
  g_variant_unref(pChildren);
  g_variant_unref(pRoot);
  g_variant_unref(pLayout);
  EXPECT_EQ(shown, (std::vector<std::string>{"显示主界面", "<separator>", "退出"}));
  ASSERT_EQ(ids.count("退出"), 1u);

  Recorded().clear();
  GVariant* pEvent = m_watcher.Host().Call(
      m_service, menuPath, "com.canonical.dbusmenu", "Event",
      g_variant_new("(isvu)", ids["退出"], "clicked", g_variant_new_int32(0), 0u), &error);
  ASSERT_NE(pEvent, nullptr) << error;
  g_variant_unref(pEvent);
  if (m_trackFlags & TPM_RETURNCMD) {
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(m_hWnd); }));
  } else {
    ASSERT_TRUE(PumpUntil([&] { return LastOf(m_hWnd, WM_COMMAND) != nullptr; }));
    EXPECT_EQ(LOWORD(LastOf(m_hWnd, WM_COMMAND)->wParam), kQuitCommand);
    DestroyWindow(m_hWnd);
  }
  // The owner's end takes the item off the bus.
  EXPECT_TRUE(PumpUntil([&] { return !m_watcher.Host().HasOwner(m_service.c_str()); }));
}

INSTANTIATE_TEST_SUITE_P(Tracking, StatusNotifierTrayMenu,
                         ::testing::Values(STrackCase{"PostedCommand", TPM_LEFTALIGN},
                                           STrackCase{"ReturnedCommand", TPM_LEFTALIGN | TPM_RETURNCMD}),
                         ByCaseName());

TEST_F(StatusNotifierTray, XEmbedIconShowsOnlyWhileNoWatcherIsThereAndARestartedWatcherGetsTheItem) {
  StartTrayHost();
  NOTIFYICONDATAW data = Data();
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  ASSERT_TRUE(PumpUntil([&] { return Embedded(); }));

  ASSERT_TRUE(m_watcher.Start());
  ASSERT_TRUE(PumpUntil([&] { return m_watcher.Items().size() == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return !Embedded(); }));

  // The shell restarts: while it is away the X11 tray shows the icon, then the new watcher
  // gets the item again.
  m_watcher.Stop();
  EXPECT_TRUE(PumpUntil([&] { return Embedded(); }));
  ASSERT_TRUE(m_watcher.Start());
  ASSERT_TRUE(PumpUntil([&] { return m_watcher.Items().size() == 2; }));
  EXPECT_EQ(m_watcher.Items()[0].service, m_watcher.Items()[1].service);
  EXPECT_TRUE(PumpUntil([&] { return !Embedded(); }));
}

}  // namespace
