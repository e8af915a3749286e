// Downloads of the runtime's web context, reported to the client of the browser whose page
// started each one. UI thread.
#pragma once

#include <webkit2/webkit2.h>

// Called for every new browser: watches the context's downloads (once per context) and marks
// the view as the browser's, so a download finds its browser by identifier.
void WatchDownloads(WebKitWebContext* pContext, WebKitWebView* pView, int nBrowserId);
