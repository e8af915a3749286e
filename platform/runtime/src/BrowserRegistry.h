// The runtime's own references to its live browsers, from creation until OnBeforeClose.
// UI thread.
#pragma once

#include <string>
#include <vector>

#include "runtime/cef_ref_ptr.h"

class CRuntimeBrowser;

void RegisterLiveBrowser(CefRefPtr<CRuntimeBrowser> browser);
// May release the last reference.
void UnregisterLiveBrowser(CRuntimeBrowser* pBrowser);
// The live browser with that identifier; null once it has closed.
CRuntimeBrowser* FindLiveBrowser(int nId);
// The oldest live browser; null when there is none.
CRuntimeBrowser* OldestLiveBrowser();
// A copy of the live browsers, oldest first, for work that may close one of them.
std::vector<CefRefPtr<CRuntimeBrowser>> LiveBrowsers();
// "1" when every live browser's WebKit settings have web security disabled, "0" when none
// has, "mixed" otherwise and "no-browser" when there is no live browser: read from the views
// themselves, so the report says what pages really got rather than what was asked.
std::string ReadLiveBrowsersWebSecurityDisabled();
