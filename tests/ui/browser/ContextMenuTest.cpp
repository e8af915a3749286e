// The context menu of a page, driven as a person would: a right click shows the engine's
// menu as the client changed it, and choosing the client's item reaches the client.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "BrowserTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

constexpr int kRefresh = MENU_ID_USER_FIRST;

class CMenuClient : public CRecordingClient, public CefContextMenuHandler {
 public:
  CefRefPtr<CefContextMenuHandler> GetContextMenuHandler() override { return this; }

  void OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefContextMenuParams> params,
                           CefRefPtr<CefMenuModel> model) override {
    for (int i = 0; i < model->GetCount(); ++i) idsBefore.push_back(model->GetCommandIdAt(i));
    bPageMenu = (params->GetTypeFlags() & CM_TYPEFLAG_PAGE) != 0;
    for (int id : {int(MENU_ID_PRINT), int(MENU_ID_VIEW_SOURCE)})
      if (model->IsVisible(id)) model->Remove(id);
    bAdded = model->AddItem(kRefresh, "刷新(&R)");
    nLast = model->GetCommandIdAt(model->GetCount() - 1);
    strLastLabel = model->GetLabelAt(model->GetCount() - 1).ToString();
    events.push_back("MenuShown");
  }
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>, CefRefPtr<CefContextMenuParams>,
                            int command_id, EventFlags) override {
    events.push_back("MenuCommand " + std::to_string(command_id));
    if (command_id != kRefresh) return false;
    browser->Reload();
    return true;
  }

  std::vector<int> idsBefore;
  bool bPageMenu = false;
  bool bAdded = false;
  int nLast = 0;
  std::string strLastLabel;

 private:
  IMPLEMENT_REFCOUNTING(CMenuClient);
};

// Runs an X tool without waiting for it, so the loop keeps serving the events it causes.
void RunLater(const std::string& strCommand) { std::system(("(" + strCommand + ") >/dev/null 2>&1 &").c_str()); }

TEST(BrowserContextMenu, TheClientsRefreshItemEndsTheMenuAndReloads) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  CTestHttpServer server;
  server.Serve("/page", "<html><head><title>Menu</title></head><body style='height:100%'>page</body></html>", 200,
               "text/html");
  ASSERT_TRUE(server.Start());
  const std::string strUrl = Narrow(server.Url("/page"));
  CParentWindow parent;
  CefRefPtr<CMenuClient> client = new CMenuClient();
  CefRefPtr<CefBrowser> browser = CreateAndWait(client.get(), parent.Get(), strUrl, RECT{0, 0, 600, 400});
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForEvent(client.get(), "LoadEnd 200 " + strUrl));

  RECT rc{};
  ASSERT_TRUE(GetWindowRect(browser->GetHost()->GetWindowHandle(), &rc));
  RunLater("xdotool mousemove " + std::to_string(rc.left + 200) + " " + std::to_string(rc.top + 150) + " click 3");
  ASSERT_TRUE(WaitForEvent(client.get(), "MenuShown"));
  EXPECT_TRUE(client->bPageMenu);
  EXPECT_TRUE(client->bAdded);
  EXPECT_EQ(client->nLast, kRefresh);
  EXPECT_EQ(client->strLastLabel, "刷新(&R)");
  // The engine's own page menu: it offers reload and has neither print nor view-source.
  EXPECT_NE(std::find(client->idsBefore.begin(), client->idsBefore.end(), int(MENU_ID_RELOAD)), client->idsBefore.end());
  for (int id : client->idsBefore) {
    EXPECT_NE(id, int(MENU_ID_PRINT));
    EXPECT_NE(id, int(MENU_ID_VIEW_SOURCE));
  }

  // Up from nothing selected lands on the last item.
  const size_t nFrom = client->events.size();
  ASSERT_TRUE(FlushLoop());
  RunLater("xdotool key Up Return");
  ASSERT_TRUE(WaitForEvent(client.get(), "MenuCommand " + std::to_string(kRefresh), nFrom));
  EXPECT_TRUE(WaitForEvent(client.get(), "LoadEnd 200 " + strUrl, nFrom));
  DestroyWindow(browser->GetHost()->GetWindowHandle());
}

}  // namespace
