// The client handler as the client of real browsers: a window stand-in that records what the
// handler forwards and answers as the test says, and a control stand-in that records the
// browsers it is given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "BrowserTestSupport.h"
#include "bridge/BrowserUI.h"
#include "browser/BrowserHandler.h"
#include "browser/ICefBrowserHandler.h"

namespace handlertest {

class CRecordingOwner : public ICefBrowserHandler {
 public:
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name, CefLifeSpanHandler::WindowOpenDisposition target_disposition,
                     bool user_gesture, const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     bool* no_javascript_access) override;
  void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& url) override;
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) override;
  // "BeforeBrowse <url>", " redirect" added for a redirect; cancels addresses that start with
  // strCancelPrefix when it is set.
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool is_redirect) override;
  std::string strCancelPrefix;

  // "Name argument..." in the order the handler forwarded them.
  std::vector<std::string> events;
  bool bCancelPopups = true;
  bool bHandleMessages = false;
  // Each message as "name [entry|entry...] from <sender's URL>", " (sub)" for a sub-frame, and
  // its sending frame, in the order they came.
  std::vector<std::string> messages;
  std::vector<CefRefPtr<CefFrame>> senders;
  // When set, answers the messages instead of bHandleMessages.
  std::function<bool(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefProcessMessage>)> answer;

  int IndexOf(const std::string& strEvent, size_t nFrom = 0) const;
  std::vector<std::string> Starting(const std::string& strPrefix, size_t nFrom = 0) const;
};

class CRecordingBrowserUI : public CCefBrowserUI {
 public:
  void SetBrowser(CefRefPtr<CefBrowser> browser) override;
  CefRefPtr<CefBrowser> Browser() const { return m_Browser; }
  size_t nSetBrowserCalls = 0;
};

// A handler attached to the owner and control, as the control sets it up, and its browser.
struct SHandlerBrowser {
  CRecordingOwner owner;
  CRecordingBrowserUI control;
  CefRefPtr<CBrowserHandler> handler;
  CefRefPtr<CefBrowser> browser;
};

// Creates the browser with the handler as its client (a CBrowserHandler unless the test put
// one of its own into hb.handler), a child of hParent, and waits until the
// control was given it. False when it did not come.
bool CreateWithHandler(SHandlerBrowser& hb, HWND hParent, const std::string& strUrl,
                       RECT rect = RECT{0, 0, 640, 480});
// Waits until the owner heard strEvent (counting from nFrom); failure text names the events.
::testing::AssertionResult WaitForOwner(const CRecordingOwner& owner, const std::string& strEvent, size_t nFrom = 0);
// Runs script in the main frame that puts what it found into the title, and waits for the
// owner to hear that title; the title's text when it came, else "<no title>".
std::string ReadByTitle(SHandlerBrowser& hb, const std::string& strExpression);

}  // namespace handlertest
