// A web view made as soon as the web context exists, so that the engine starts its web
// process (and loads the renderer module into it) while the program is still busy with the
// rest of its start-up. The first browser's view is created as its related view and so takes
// that process over instead of starting one of its own.
#pragma once

#include <webkit2/webkit2.h>

// Main thread, right after the web context exists. Loads about:blank in a view of the context
// that is never shown; does nothing when one is already held.
void StartPrewarmView(WebKitWebContext* pContext);

// UI thread. The held view, for a new browser's view to be created as its related view; null
// once a browser took it, or when there is none. The caller creates its view and then calls
// DropPrewarmView.
WebKitWebView* PrewarmView();

// UI thread. Lets the view go; its web process lives on in the browser that shares it. Safe
// when none is held (CefShutdown calls it whether or not a browser was made).
void DropPrewarmView();
