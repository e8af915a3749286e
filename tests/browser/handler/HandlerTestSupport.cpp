/*
 * Turns the handler's callbacks into lines of text in one growing event list, which tests then
 * search. CreateWithHandler ties owner, control and handler together and pumps until the browser
 * arrives. From then on, WaitForOwner and ReadByTitle pump until a wanted line appears. Positions
 * in the list serve as marks: a caller notes events.size() before acting and searches from there,
 * so older lines cannot satisfy the wait.
 */
#include "HandlerTestSupport.h"

using namespace browsertest;

namespace handlertest {

namespace {

// The suffix keeps a sub-frame's line from equalling the main frame's line for the same address,
// since IndexOf compares whole lines.
std::string Url(CefRefPtr<CefFrame> frame) {
  if (!frame) return "<no frame>";
  return frame->GetURL().ToString() + (frame->IsMain() ? "" : " (sub)");
}

}  // namespace

bool CRecordingOwner::OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& target_url,
                                    const CefString&, CefLifeSpanHandler::WindowOpenDisposition, bool,
                                    const CefPopupFeatures&, CefWindowInfo&, CefRefPtr<CefClient>&,
                                    CefBrowserSettings&, bool*) {
  events.push_back("Popup " + target_url.ToString());
  return bCancelPopups;
}

void CRecordingOwner::OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, const CefString& url) {
  // A null frame is written like the main frame here, without a suffix.
  events.push_back("Address " + url.ToString() + (frame && !frame->IsMain() ? " (sub)" : ""));
}

void CRecordingOwner::OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) {
  events.push_back("Title " + title.ToString());
}

void CRecordingOwner::OnLoadStart(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame) {
  events.push_back("LoadStart " + Url(frame));
}

bool CRecordingOwner::OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request,
                                     bool is_redirect) {
  const std::string strUrl = request->GetURL().ToString();
  events.push_back("BeforeBrowse " + strUrl + (is_redirect ? " redirect" : ""));
  // An empty prefix would match at position 0 of every address and cancel all navigation, hence
  // the check before it.
  return !strCancelPrefix.empty() && strUrl.rfind(strCancelPrefix, 0) == 0;
}

void CRecordingOwner::OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  events.push_back("LoadEnd " + std::to_string(httpStatusCode) + " " + Url(frame));
}

bool CRecordingOwner::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefProcessId,
                                               CefRefPtr<CefProcessMessage> message) {
  events.push_back("Message " + message->GetName().ToString() + " from " + Url(frame));
  std::string strEntries;
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  // The separator goes before every entry but the first, so empty entries stay visible: "GetMac"
  // and "" give "GetMac|".
  for (size_t i = 0; i < list->GetSize(); ++i) strEntries += (i ? "|" : "") + list->GetString(i).ToString();
  messages.push_back(message->GetName().ToString() + " [" + strEntries + "] from " + Url(frame));
  senders.push_back(frame);
  // Everything is recorded before the answer runs, so a callback that inspects the owner finds its
  // own message there already.
  return answer ? answer(browser, frame, message) : bHandleMessages;
}

int CRecordingOwner::IndexOf(const std::string& strEvent, size_t nFrom) const {
  for (size_t i = nFrom; i < events.size(); ++i)
    if (events[i] == strEvent) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> CRecordingOwner::Starting(const std::string& strPrefix, size_t nFrom) const {
  std::vector<std::string> found;
  for (size_t i = nFrom; i < events.size(); ++i)
    if (events[i].compare(0, strPrefix.size(), strPrefix) == 0) found.push_back(events[i]);
  return found;
}

void CRecordingBrowserUI::SetBrowser(CefRefPtr<CefBrowser> browser) {
  // The base runs first, because CreateWithHandler reads Browser() as soon as it sees the count
  // rise.
  CCefBrowserUI::SetBrowser(browser);
  ++nSetBrowserCalls;
}

bool CreateWithHandler(SHandlerBrowser& hb, HWND hParent, const std::string& strUrl, RECT rect) {
  if (!hb.handler) hb.handler = new CBrowserHandler();
  // Attached before creation, so that the browser's earliest callbacks are recorded too.
  hb.handler->SetOwner(&hb.control, &hb.owner);
  CefWindowInfo info;
  info.SetAsChild(hParent, rect);
  if (!CefBrowserHost::CreateBrowser(info, hb.handler.get(), strUrl, CefBrowserSettings(), nullptr)) return false;
  // The count is never reset, so hb must be fresh: on a second use this wait would end at once.
  if (!PumpUntil([&] { return hb.control.nSetBrowserCalls > 0; })) return false;
  hb.browser = hb.control.Browser();
  return hb.browser != nullptr;
}

::testing::AssertionResult WaitForOwner(const CRecordingOwner& owner, const std::string& strEvent, size_t nFrom) {
  if (PumpUntil([&] { return owner.IndexOf(strEvent, nFrom) >= 0; })) return ::testing::AssertionSuccess();
  std::string strSeen;
  for (const std::string& e : owner.events) strSeen += "\n  " + e;
  return ::testing::AssertionFailure() << "no \"" << strEvent << "\"; the owner heard:" << strSeen;
}

std::string ReadByTitle(SHandlerBrowser& hb, const std::string& strExpression) {
  const size_t nFrom = hb.owner.events.size();
  // The parentheses keep an expression with a loose operator, such as a conditional, whole behind
  // the prefix. A script that throws sets no title and ends in "<no title>".
  hb.browser->GetMainFrame()->ExecuteJavaScript("document.title = 'read:' + (" + strExpression + ");", "", 1);
  if (!PumpUntil([&] { return !hb.owner.Starting("Title read:", nFrom).empty(); })) return "<no title>";
  // "Title read:alive" gives "alive".
  return hb.owner.Starting("Title read:", nFrom).front().substr(std::string("Title read:").size());
}

}  // namespace handlertest
