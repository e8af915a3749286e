// The browser control before it has a browser and outside any window: what the skin builder
// and the host window ask of it answers, and everything that needs the browser does nothing.
#include <gtest/gtest.h>

#include <string>

#include "bridge/BrowserUI.h"
#include "browser/ICefBrowserHandler.h"

namespace {

TEST(BrowserUI, IsTheCefBrowserInterfaceInAnyCaseAndKeepsTheBaseAnswers) {
  CCefBrowserUI ui;
  EXPECT_EQ(std::wstring(ui.GetClass()), L"CefBrowserUI");
  for (const wchar_t* pszName : {L"CefBrowser", L"cefbrowser", L"CEFBROWSER", L"cEfBrOwSeR"})
    EXPECT_EQ(ui.GetInterface(pszName), static_cast<void*>(&ui)) << pszName;
  EXPECT_EQ(ui.GetInterface(L"Control"), static_cast<void*>(static_cast<DuiLib::CControlUI*>(&ui)));
  EXPECT_EQ(ui.GetInterface(L"CefBrowserUI"), nullptr);
  EXPECT_EQ(ui.GetInterface(L"Button"), nullptr);
}

TEST(BrowserUI, WithoutABrowserEveryBrowserOperationDoesNothing) {
  CCefBrowserUI ui;
  ui.SetUrl(L"http://127.0.0.1:9/never");
  ui.Reload();
  ui.ReloadIgnoreCache();
  ui.SetPos(RECT{10, 20, 110, 220});
  ui.SetVisible(false);
  ui.SetInternVisible(false);
  ui.Close();
  EXPECT_FALSE(ui.GetBrowser());
  // The control's own flags and place are the kit's: only a browser's window would follow.
  EXPECT_TRUE(ui.IsVisible());
  EXPECT_EQ(ui.GetPos().right, 110);
  bool bHandled = true;
  EXPECT_EQ(ui.MessageHandler(WM_KEYDOWN, 0, 0, bHandled), 0);
  EXPECT_FALSE(bHandled);
}

TEST(BrowserUI, OutsideAWindowNoBrowserIsAskedFor) {
  CCefBrowserUI ui;
  ICefBrowserHandler receiver;
  EXPECT_FALSE(ui.CreateBrowser(&receiver));
  EXPECT_FALSE(ui.GetBrowser());
  ui.Close();
}

}  // namespace
