// The kit's tray icon: registered with its owner and callback message while the object lives,
// gone when it is destroyed, and harmless when the owner went first.
#include <gtest/gtest.h>

#include <memory>

#include "kit/UITrayIcon.h"
#include "ui/win32/WindowTestSupport.h"

using namespace wintest;
using DuiLib::CTrayIcon;

namespace {

class TrayIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureClass(L"ZQKitTest_TrayOwner");
    m_hOwner = CreateWindowExW(0, L"ZQKitTest_TrayOwner", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(m_hOwner, nullptr);
  }
  void TearDown() override {
    if (IsWindow(m_hOwner)) DestroyWindow(m_hOwner);
  }
  // Whether the notification area still knows an icon of the owner with that id.
  bool Registered(UINT uID) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = m_hOwner;
    data.uID = uID;
    data.uFlags = 0;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  }
  HWND m_hOwner = nullptr;
};

TEST_F(TrayIcon, LivesExactlyAsLongAsTheObject) {
  UINT uID = 0;
  {
    CTrayIcon tray;
    ASSERT_TRUE(tray.CreateTrayIcon(m_hOwner, 101, L"苍岚剑途"));
    uID = tray.GetId();
    EXPECT_TRUE(tray.IsCreated());
    EXPECT_EQ(tray.GetOwner(), m_hOwner);
    EXPECT_EQ(tray.GetCallbackMessage(), 1025u);
    EXPECT_EQ(tray.GetTooltipText(), L"苍岚剑途");
    EXPECT_TRUE(Registered(uID));
    EXPECT_TRUE(tray.SetTooltipText(L"other"));
    EXPECT_EQ(tray.GetTooltipText(), L"other");
  }
  EXPECT_FALSE(Registered(uID));
}

TEST_F(TrayIcon, CreatingAgainReplacesTheIconAndDeleteIsIdempotent) {
  CTrayIcon tray;
  ASSERT_TRUE(tray.CreateTrayIcon(m_hOwner, 101, L"one", WM_APP + 9));
  EXPECT_EQ(tray.GetCallbackMessage(), static_cast<UINT>(WM_APP + 9));
  ASSERT_TRUE(tray.CreateTrayIcon(m_hOwner, 101, L"two"));
  EXPECT_EQ(tray.GetCallbackMessage(), 1025u);
  tray.DeleteTrayIcon();
  tray.DeleteTrayIcon();
  EXPECT_FALSE(tray.IsCreated());
  EXPECT_FALSE(Registered(tray.GetId()));
}

TEST_F(TrayIcon, RefusesAnOwnerThatIsNoWindowAndSurvivesItsOwner) {
  CTrayIcon lost;
  EXPECT_FALSE(lost.CreateTrayIcon(reinterpret_cast<HWND>(0x1234), 101, L"x"));
  EXPECT_FALSE(lost.IsCreated());

  auto pTray = std::make_unique<CTrayIcon>();
  ASSERT_TRUE(pTray->CreateTrayIcon(m_hOwner, 101, L"x"));
  DestroyWindow(m_hOwner);
  pTray.reset();  // the owner took its icons with it; nothing is left to remove
}

}  // namespace
