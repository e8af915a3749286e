// "app:" addresses as the main window hears them at a load start: the load is stopped only
// when a piece follows the prefix. The engine ignores such addresses before they start, so
// the window hears them here from a frame and a browser of the test's own.
#include <gtest/gtest.h>

#include <string>

#include "runtime/cef_browser.h"
#include "runtime/cef_frame.h"
#include "runtime/cef_request.h"
#include "runtime/cef_v8.h"
#include "ui/MainWnd.h"

namespace {

// Gives the window a browser without an engine: the getters return fixed values, and StopLoad is
// the one call that leaves a trace.
class CStubBrowser : public CefBrowser {
 public:
  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return true; }
  void Reload() override {}
  void ReloadIgnoreCache() override {}
  void StopLoad() override { ++nStops; }
  int GetIdentifier() override { return 1; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that.get() == this; }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFrame(int64) override { return nullptr; }
  CefRefPtr<CefFrame> GetFrame(const CefString&) override { return nullptr; }
  size_t GetFrameCount() override { return 0; }
  void GetFrameIdentifiers(std::vector<int64>&) override {}
  void GetFrameNames(std::vector<CefString>&) override {}
  bool SendProcessMessage(CefProcessId, CefRefPtr<CefProcessMessage>) override { return false; }

  // A count and not a flag, so stopping the same load twice fails the test too.
  int nStops = 0;

 private:
  // The last reference deletes the object, so stubs are made with new and held by CefRefPtr.
  IMPLEMENT_REFCOUNTING(CStubBrowser);
};

// Carries nothing but the address under test; it reports itself as a sub-frame and has no browser
// or parent to offer.
class CStubFrame : public CefFrame {
 public:
  explicit CStubFrame(const std::wstring& strUrl) : m_strUrl(strUrl) {}
  bool IsValid() override { return true; }
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Delete() override {}
  void SelectAll() override {}
  void LoadRequest(CefRefPtr<CefRequest>) override {}
  void LoadURL(const CefString&) override {}
  void LoadString(const CefString&, const CefString&) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return false; }
  bool IsFocused() override { return false; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return 7; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return CefString(m_strUrl); }
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }

 private:
  std::wstring m_strUrl;
  IMPLEMENT_REFCOUNTING(CStubFrame);
};

TEST(MainWndAppAddress, StoppedOnlyWhenAPieceFollowsThePrefix) {
  struct SCase {
    const wchar_t* pszUrl;
    bool bStopped;
  };
  // Pieces are separated by "|", and blank ones do not count: "app:|| |\t|" holds only empty,
  // space and tab pieces, so the load goes on, while "app:| open |x" has "open" and "x" and is
  // stopped. The prefix is matched by case and only at the start, which the last two addresses
  // check.
  const SCase cases[] = {
      {L"app:", false},
      {L"app:|| |\t|", false},
      {L"app:open", true},
      {L"app:| open |x", true},
      {L"App:open", false},
      {L"http://game.example/app:open", false},
  };
  CMainWnd wnd;  // no native window: the load start needs none
  for (const SCase& c : cases) {
    SCOPED_TRACE(CefString(c.pszUrl).ToString());
    // A new browser for each address starts the count at 0, and this reference keeps it alive
    // after OnLoadStart so that the count can be read.
    CefRefPtr<CStubBrowser> browser = new CStubBrowser();
    wnd.OnLoadStart(browser, new CStubFrame(c.pszUrl));
    // Exactly one stop is expected for a stopped load, and none for the others.
    EXPECT_EQ(browser->nStops, c.bStopped ? 1 : 0);
  }
}

}  // namespace
