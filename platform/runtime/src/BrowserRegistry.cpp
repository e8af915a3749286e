#include "BrowserRegistry.h"

#include <vector>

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
      break;
    }
  }
}

CRuntimeBrowser* FindLiveBrowser(int nId) {
  for (const CefRefPtr<CRuntimeBrowser>& browser : Live())
    if (browser->GetIdentifier() == nId) return browser.get();
  return nullptr;
}
