// Pop-up menus: chosen with the keyboard and the mouse, returned or posted as WM_COMMAND, and
// items changed between showings.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"

using namespace wintest;

namespace {

class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorded().clear();
    EnsureClass(L"ZQTest_Menu");
    m_hWnd = CreateWindowExW(0, L"ZQTest_Menu", L"menu", WS_POPUP | WS_VISIBLE, 300, 300, 200, 150,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
    ASSERT_FALSE(WaitForXWindow("ZQTest_Menu").empty());
    m_hMenu = CreatePopupMenu();
    AppendMenuW(m_hMenu, MF_STRING, 101, L"&Settings");
    AppendMenuW(m_hMenu, MF_STRING | MF_GRAYED, 102, L"Disabled");
    AppendMenuW(m_hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(m_hMenu, MF_STRING | MF_CHECKED, 103, L"Sound");
  }
  void TearDown() override {
    DestroyMenu(m_hMenu);
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  }
  POINT At() { return ScreenPointOf(m_hWnd, 20, 20); }
  HWND m_hWnd = nullptr;
  HMENU m_hMenu = nullptr;
};

TEST_F(Menu, KeyboardChoiceIsReturnedWithReturnCmdAndSkipsGrayedItems) {
  // Down selects the first item, the next Down skips the grayed one and the separator.
  RunLater("sleep 0.4; xdotool key Down; sleep 0.1; xdotool key Down; sleep 0.1; xdotool key Return");
  POINT at = At();
  BOOL chosen = TrackPopupMenu(m_hMenu, TPM_LEFTALIGN | TPM_RETURNCMD, at.x, at.y, 0, m_hWnd, nullptr);
  EXPECT_EQ(chosen, 103);
  PumpFor(50);
  EXPECT_EQ(LastOf(m_hWnd, WM_COMMAND), nullptr);  // returned, not posted
}

TEST_F(Menu, ClickedItemIsPostedAsCommandToTheOwner) {
  POINT at = At();
  // The first item's middle, a little below and right of the menu's corner.
  RunLater("sleep 0.4; " + MoveTo(POINT{at.x + 30, at.y + 12}) + " click 1");
  EXPECT_TRUE(TrackPopupMenu(m_hMenu, TPM_LEFTALIGN, at.x, at.y, 0, m_hWnd, nullptr));
  ASSERT_TRUE(PumpUntil([&] { return LastOf(m_hWnd, WM_COMMAND) != nullptr; }));
  EXPECT_EQ(LOWORD(LastOf(m_hWnd, WM_COMMAND)->wParam), 101);
}

TEST_F(Menu, DismissedMenuChoosesNothingAndNoNotifyPostsNothing) {
  RunLater("sleep 0.4; xdotool key Escape");
  POINT at = At();
  EXPECT_EQ(TrackPopupMenu(m_hMenu, TPM_RETURNCMD, at.x, at.y, 0, m_hWnd, nullptr), 0);
  RunLater("sleep 0.4; xdotool key Down Return");
  EXPECT_TRUE(TrackPopupMenu(m_hMenu, TPM_NONOTIFY, at.x, at.y, 0, m_hWnd, nullptr));
  PumpFor(100);
  EXPECT_EQ(LastOf(m_hWnd, WM_COMMAND), nullptr);
}

TEST_F(Menu, CheckStatesChangeAndMissingItemsAnswerMinusOne) {
  EXPECT_EQ(CheckMenuItem(m_hMenu, 103, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(m_hMenu, 103, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m_hMenu, 999, MF_CHECKED), static_cast<DWORD>(-1));
  HMENU hSub = CreatePopupMenu();
  AppendMenuW(hSub, MF_STRING, 201, L"Inner");
  AppendMenuW(m_hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), L"More");
  EXPECT_EQ(CheckMenuItem(m_hMenu, 201, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuItemCount(m_hMenu), 5);
  EXPECT_TRUE(DestroyMenu(m_hMenu));
  EXPECT_EQ(GetMenuItemCount(hSub), -1);  // went with the menu that held it
  m_hMenu = CreatePopupMenu();
}

}  // namespace
