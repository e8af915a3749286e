// The context menu and downloads every browser of the client gets from its handler, driven as
// a person would with the mouse and keyboard.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "HandlerTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;
using namespace handlertest;

namespace {

// Runs an X tool without waiting for it, so the loop keeps serving the events it causes.
void RunLater(const std::string& strCommand) { std::system(("(" + strCommand + ") >/dev/null 2>&1 &").c_str()); }

// A page's context menu as the engine offers it, with the handler's changes and a recorder of
// what it became.
class CMenuHandler : public CBrowserHandler {
 public:
  void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) override {
    CBrowserHandler::OnBeforeContextMenu(browser, frame, params, model);
    ids.clear();
    for (int i = 0; i < model->GetCount(); ++i) ids.push_back(model->GetCommandIdAt(i));
    strLastLabel = model->GetLabelAt(model->GetCount() - 1).ToString();
    ++nShown;
  }
  bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefContextMenuParams> params, int command_id, EventFlags event_flags) override {
    nCommand = command_id;
    bCommandAnswer = CBrowserHandler::OnContextMenuCommand(browser, frame, params, command_id, event_flags);
    return bCommandAnswer;
  }
  std::vector<int> ids;
  std::string strLastLabel;
  int nShown = 0;
  int nCommand = 0;
  bool bCommandAnswer = false;
};

TEST(HandlerMenu, ThePageMenuEndsWithRefreshWhichReloads) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  CTestHttpServer server;
  server.Serve("/page", "<html><head><title>Menu</title></head><body style='height:100%'>page</body></html>", 200,
               "text/html");
  ASSERT_TRUE(server.Start());
  const std::string strUrl = Narrow(server.Url("/page"));
  CParentWindow parent;
  SHandlerBrowser hb;
  CefRefPtr<CMenuHandler> menu = new CMenuHandler();
  hb.handler = menu.get();
  // The same set-up as CreateWithHandler, with the recording subclass as the client.
  hb.handler->SetOwner(&hb.control, &hb.owner);
  CefWindowInfo info;
  info.SetAsChild(parent.Get(), RECT{0, 0, 600, 400});
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, hb.handler.get(), strUrl, CefBrowserSettings(), nullptr));
  ASSERT_TRUE(PumpUntil([&] { return hb.control.nSetBrowserCalls > 0; }));
  hb.browser = hb.control.Browser();
  ASSERT_TRUE(WaitForOwner(hb.owner, "LoadEnd 200 " + strUrl));

  RECT rc{};
  ASSERT_TRUE(GetWindowRect(hb.browser->GetHost()->GetWindowHandle(), &rc));
  RunLater("xdotool mousemove " + std::to_string(rc.left + 200) + " " + std::to_string(rc.top + 150) + " click 3");
  ASSERT_TRUE(PumpUntil([&] { return menu->nShown == 1; }));
  ASSERT_FALSE(menu->ids.empty());
  EXPECT_EQ(menu->ids.back(), MENU_ID_REFRESH);
  EXPECT_EQ(menu->strLastLabel, "刷新(&R)");
  // The engine's reload stays where it was; print and view-source are gone where it has them.
  EXPECT_NE(std::find(menu->ids.begin(), menu->ids.end(), int(MENU_ID_RELOAD)), menu->ids.end());
  EXPECT_EQ(std::find(menu->ids.begin(), menu->ids.end(), int(MENU_ID_PRINT)), menu->ids.end());
  EXPECT_EQ(std::find(menu->ids.begin(), menu->ids.end(), int(MENU_ID_VIEW_SOURCE)), menu->ids.end());
  EXPECT_EQ(std::count(menu->ids.begin(), menu->ids.end(), MENU_ID_REFRESH), 1);

  // Up from nothing selected lands on the last item.
  const size_t nFrom = hb.owner.events.size();
  ASSERT_TRUE(FlushLoop());
  RunLater("xdotool key Up Return");
  ASSERT_TRUE(PumpUntil([&] { return menu->nCommand != 0; }));
  EXPECT_EQ(menu->nCommand, MENU_ID_REFRESH);
  EXPECT_TRUE(menu->bCommandAnswer);
  EXPECT_TRUE(WaitForOwner(hb.owner, "LoadStart " + strUrl, nFrom)) << "the page was loaded again";
  EXPECT_TRUE(WaitForOwner(hb.owner, "LoadEnd 200 " + strUrl, nFrom));
  DestroyWindow(hb.browser->GetHost()->GetWindowHandle());
}

// Every "#32770" box the UI thread activates: its text and caption, answered with OK.
struct SSeenBox {
  std::wstring strTitle;
  std::wstring strText;
  HWND hOwner = nullptr;
};
std::vector<SSeenBox> s_boxes;
HHOOK s_hHook = nullptr;

LRESULT AnswerBoxes(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_ACTIVATE) {
    auto hWnd = reinterpret_cast<HWND>(wParam);
    WCHAR buffer[1024] = {};
    GetClassNameW(hWnd, buffer, 1024);
    if (std::wstring(buffer) == L"#32770") {
      SSeenBox box;
      GetWindowTextW(hWnd, buffer, 1024);
      box.strTitle = buffer;
      if (HWND hText = FindWindowExW(hWnd, nullptr, L"Static", nullptr)) {
        GetWindowTextW(hText, buffer, 1024);
        box.strText = buffer;
      }
      box.hOwner = GetWindow(hWnd, GW_OWNER);
      s_boxes.push_back(box);
      PostMessageW(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
  }
  return CallNextHookEx(s_hHook, nCode, wParam, lParam);
}

TEST(HandlerDownload, AFinishedDownloadShowsOneBoxWithItsPathACancelledOneNone) {
  CScratchFolder folder;
  PinSaveDialogTo(folder);
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  CTestHttpServer server;
  ServeDownloadPage(server);
  ASSERT_TRUE(server.Start());
  const std::string strPage = Narrow(server.Url("/page"));
  CParentWindow parent;
  SHandlerBrowser hb;
  ASSERT_TRUE(CreateWithHandler(hb, parent.Get(), strPage));
  ASSERT_TRUE(WaitForOwner(hb.owner, "LoadEnd 200 " + strPage));
  s_boxes.clear();
  s_hHook = SetWindowsHookExW(WH_CBT, AnswerBoxes, nullptr, GetCurrentThreadId());
  ASSERT_NE(s_hHook, nullptr);

  const std::string strChosen = folder / "downloads/report.txt";
  struct SCase {
    const char* pszName;
    const char* pszKeys;  // what the person does once the save dialog is up
    bool bSaved;
  };
  for (const SCase& c : {SCase{"cancelled", "xdotool key Escape", false},
                         SCase{"saved with the proposed name", "xdotool key Return", true}}) {
    SCOPED_TRACE(c.pszName);
    const std::string strMarker = folder / (std::string(c.bSaved ? "saved" : "cancelled") + ".keys-sent");
    // The dialog runs its own loop inside the handler's Continue, so the person is set going
    // first and waits for the dialog to show.
    RunLater(std::string("for i in $(seq 1 600); do w=$(xdotool search --name '^Save File$' | head -n1); "
                         "[ -n \"$w\" ] && break; sleep 0.1; done; xdotool windowactivate --sync $w windowfocus "
                         "--sync $w; ") + c.pszKeys + "; touch " + strMarker);
    hb.browser->GetMainFrame()->ExecuteJavaScript("document.getElementById('get').click();", "", 1);
    if (c.bSaved) {
      ASSERT_TRUE(PumpUntil([&] { return !s_boxes.empty(); })) << "saved: " << std::filesystem::exists(strChosen);
      ASSERT_TRUE(FlushLoop());
      ASSERT_EQ(s_boxes.size(), 1u);
      EXPECT_EQ(s_boxes[0].strTitle, L"下载完成");
      EXPECT_EQ(Narrow(s_boxes[0].strText), strChosen);
      EXPECT_EQ(s_boxes[0].hOwner, nullptr);
      EXPECT_EQ(CScratchFolder::ReadFile(strChosen), "saved through the dialog");
    } else {
      // The person has pressed the key once the marker exists; the dialog's end and the
      // download's are then in the loop's queue. A box that came late would still be seen by
      // the next case, which counts every box.
      ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(strMarker); }));
      ASSERT_TRUE(FlushLoop());
      EXPECT_TRUE(s_boxes.empty());
      EXPECT_FALSE(std::filesystem::exists(strChosen));
    }
  }
  UnhookWindowsHookEx(s_hHook);
  DestroyWindow(hb.browser->GetHost()->GetWindowHandle());
}

}  // namespace
