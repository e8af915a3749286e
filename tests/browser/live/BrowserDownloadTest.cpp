// Downloads through the client: it names the file, hears of completion with the full path,
// and a download it cancels never reports completion.
#include "BrowserTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

// Records the course of a download as client events and steers it through two fields, strTarget
// for the path and bCancel for the outcome. The test serves a page with a link to an attachment,
// clicks it once per case and follows the events: the first download is kept and its bytes
// compared, the second is cancelled while it runs. Both cases use one browser, one client and one
// growing event list, so each looks only at events from its own start, except where the whole list
// is counted on purpose.
class CDownloadClient : public CRecordingClient, public CefDownloadHandler {
 public:
  CefRefPtr<CefDownloadHandler> GetDownloadHandler() override { return this; }

  void OnBeforeDownload(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem> item, const CefString& suggested_name,
                        CefRefPtr<CefBeforeDownloadCallback> callback) override {
    events.push_back("BeforeDownload " + suggested_name.ToString() + " " + item->GetURL().ToString());
    // False means no save dialog, so the download goes straight to strTarget whatever name was
    // suggested.
    callback->Continue(strTarget, false);
  }
  void OnDownloadUpdated(CefRefPtr<CefBrowser>, CefRefPtr<CefDownloadItem> item,
                         CefRefPtr<CefDownloadItemCallback> callback) override {
    // The end states are tested first, so Cancel is called only on a download that is neither
    // complete nor already cancelled.
    if (item->IsComplete()) events.push_back("DownloadComplete " + item->GetFullPath().ToString());
    else if (item->IsCanceled()) events.push_back("DownloadCanceled");
    else if (bCancel) callback->Cancel();
  }

  std::string strTarget;
  bool bCancel = false;

 private:
  IMPLEMENT_REFCOUNTING(CDownloadClient);
};

TEST(BrowserDownload, TheClientNamesTheFileAndHearsOfTheEnd) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  const std::string strContent(200000, 'z');
  CTestHttpServer server;
  server.Serve("/page", "<html><body><a id='get' href='/file'>get</a></body></html>", 200, "text/html");
  server.Get("/file", [&](const httplib::Request&, httplib::Response& res) {
    // The attachment header makes the click a download instead of a navigation, and its filename
    // is what arrives as the suggested name, though the file is saved as kept.txt.
    res.set_header("Content-Disposition", "attachment; filename=\"report.txt\"");
    res.set_content(strContent, "application/octet-stream");
  });
  ASSERT_TRUE(server.Start());
  const std::string strPage = Narrow(server.Url("/page"));
  CScratchFolder folder;
  CParentWindow parent;
  CefRefPtr<CDownloadClient> client = new CDownloadClient();
  CefRefPtr<CefBrowser> browser = CreateAndWait(client.get(), parent.Get(), strPage);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(WaitForEvent(client.get(), "LoadEnd 200 " + strPage));

  struct SCase {
    const char* pszName;
    bool bCancel;
  };
  for (const SCase& c : {SCase{"kept", false}, SCase{"cancelled", true}}) {
    SCOPED_TRACE(c.pszName);
    // Both fields must be set before the click, since the handler reads them when the download's
    // callbacks arrive.
    client->strTarget = folder / (std::string(c.pszName) + ".txt");
    client->bCancel = c.bCancel;
    const size_t nFrom = client->events.size();
    browser->GetMainFrame()->ExecuteJavaScript("document.getElementById('get').click();", "", 1);
    ASSERT_TRUE(WaitForEvent(client.get(), "BeforeDownload report.txt " + Narrow(server.Url("/file")), nFrom));
    if (c.bCancel) {
      ASSERT_TRUE(WaitForEvent(client.get(), "DownloadCanceled", nFrom));
      ASSERT_TRUE(FlushLoop());
      // The list still holds the first case's completion, so a count of one over all events shows
      // that the cancelled download added none.
      EXPECT_TRUE(client->Starting("DownloadComplete").size() == 1) << "only the first case completes";
    } else {
      ASSERT_TRUE(WaitForEvent(client.get(), "DownloadComplete " + client->strTarget, nFrom));
      EXPECT_EQ(CScratchFolder::ReadFile(client->strTarget), strContent);
    }
  }
  // The page that started the downloads stays.
  EXPECT_EQ(browser->GetMainFrame()->GetURL().ToString(), strPage);
  DestroyWindow(browser->GetHost()->GetWindowHandle());
}

}  // namespace
