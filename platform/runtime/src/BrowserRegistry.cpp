/*
 * Keeps one list of strong references to open browsers, which the lookups and the web security
 * report read. Registering appends and removing keeps the order, so the front is the oldest. No
 * lock guards the list.
 */
#include "BrowserRegistry.h"

#include <vector>

#include <webkit2/webkit2.h>

#include "RuntimeBrowser.h"

namespace {

std::vector<CefRefPtr<CRuntimeBrowser>>& Live() {
  // Never destroyed: a browser still open at exit must not be torn down after GTK is gone.
  static auto* s_pLive = new std::vector<CefRefPtr<CRuntimeBrowser>>();
  return *s_pLive;
}

}  // namespace

void RegisterLiveBrowser(CefRefPtr<CRuntimeBrowser> browser) { Live().push_back(browser); }

void UnregisterLiveBrowser(CRuntimeBrowser* pBrowser) {
  CefRefPtr<CRuntimeBrowser> last;
  auto& live = Live();
  for (auto it = live.begin(); it != live.end(); ++it) {
    if (it->get() == pBrowser) {
      last = *it;  // released after the list is consistent again
      live.erase(it);
      // The erase invalidated the iterator, so the loop must not advance it.
      break;
    }
  }
}

// The pointer is borrowed: keep a reference if the browser may close during use.
CRuntimeBrowser* FindLiveBrowser(int nId) {
  for (const CefRefPtr<CRuntimeBrowser>& browser : Live())
    if (browser->GetIdentifier() == nId) return browser.get();
  return nullptr;
}

std::vector<CefRefPtr<CRuntimeBrowser>> LiveBrowsers() { return Live(); }

CRuntimeBrowser* OldestLiveBrowser() { return Live().empty() ? nullptr : Live().front().get(); }

std::string ReadLiveBrowsersWebSecurityDisabled() {
  size_t nDisabled = 0;
  size_t nEnabled = 0;
  for (const CefRefPtr<CRuntimeBrowser>& browser : Live()) {
    WebKitWebView* pView = browser->View();
    if (!pView) continue;
    WebKitSettings* pSettings = webkit_web_view_get_settings(pView);
    if (!pSettings) continue;
    if (webkit_settings_get_disable_web_security(pSettings))
      ++nDisabled;
    else
      ++nEnabled;
  }
  // Must come first: with both counts 0 the next test would answer "1". Browsers without a view or
  // settings count in neither.
  if (nDisabled + nEnabled == 0) return "no-browser";
  if (nEnabled == 0) return "1";
  if (nDisabled == 0) return "0";
  return "mixed";
}
