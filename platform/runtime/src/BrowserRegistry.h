// The runtime's own references to its live browsers, from creation until OnBeforeClose.
// UI thread.
#pragma once

#include "runtime/cef_ref_ptr.h"

class CRuntimeBrowser;

void RegisterLiveBrowser(CefRefPtr<CRuntimeBrowser> browser);
// May release the last reference.
void UnregisterLiveBrowser(CRuntimeBrowser* pBrowser);
// The live browser with that identifier; null once it has closed.
CRuntimeBrowser* FindLiveBrowser(int nId);
