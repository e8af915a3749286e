// A download continued with an empty path and the dialog asked for shows a real save-as
// dialog proposing the suggested name; what the person does there decides the download.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BrowserTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

class CAskingClient : public CRecordingClient, public CefDownloadHandler {
 public:
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }
  void OnBeforeDownload(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem>, const CefString&,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override {
    events.push_back("BeforeDownload");
    callback->Continue("", true);
  }
  void OnDownloadUpdated(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem> item,
                         CefRefPtr<CefDownloadItemCallback>) override {
    if (item->IsComplete()) events.push_back("DownloadComplete " + item->GetFullPath().ToString());
    if (item->IsCanceled()) events.push_back("DownloadCanceled");
  }

 private:
  IMPLEMENT_REFCOUNTING(CAskingClient);
};

void RunLater(const std::string& strCommand) { std::system(("(" + strCommand + ") >/dev/null 2>&1 &").c_str()); }

TEST(BrowserSaveDialog, TheDialogProposesTheNameAndItsAnswerDecides) {
  CScratchFolder folder;
  PinSaveDialogTo(folder);
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  CTestHttpServer server;
  ServeDownloadPage(server);
  ASSERT_TRUE(server.Start());
  const std::string strPage = Narrow(server.Url("/page"));
  CParentWindow parent;
  CefRefPtr<CAskingClient> client = new CAskingClient();
  CefRefPtr<CefBrowser> browser = CreateAndWait(client.get(), parent.Get(), strPage);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForEvent(client.get(), "LoadEnd 200 " + strPage));

  const std::string strChosen = folder / "downloads/report.txt";
  struct SCase {
    const char* pszName;
    std::string strKeys;  // what the person does once the dialog is up
    bool bSaved;
  };
  const SCase cases[] = {
      {"cancelled", "xdotool key Escape", false},
      {"saved with the proposed name", "xdotool key Return", true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    const size_t nFrom = client->events.size();
    // The dialog runs its own loop inside Continue, so the person is set going first and
    // waits for the dialog to show.
    RunLater("for i in $(seq 1 600); do w=$(xdotool search --name '^Save File$' | head -n1); "
             "[ -n \"$w\" ] && break; sleep 0.1; done; xdotool windowactivate --sync $w windowfocus --sync $w; " + c.strKeys);
    browser->GetMainFrame()->ExecuteJavaScript("document.getElementById('get').click();", "", 1);
    ASSERT_TRUE(WaitForEvent(client.get(), "BeforeDownload", nFrom));
    if (c.bSaved) {
      ASSERT_TRUE(WaitForEvent(client.get(), "DownloadComplete " + strChosen, nFrom));
      EXPECT_EQ(CScratchFolder::ReadFile(strChosen), "saved through the dialog");
    } else {
      ASSERT_TRUE(WaitForEvent(client.get(), "DownloadCanceled", nFrom));
      ASSERT_TRUE(FlushLoop());
      EXPECT_TRUE(client->Starting("DownloadComplete").empty());
    }
  }
  DestroyWindow(browser->GetHost()->GetWindowHandle());
}

}  // namespace
