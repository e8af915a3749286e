// Requests as the request callbacks see them.
#pragma once

#include <webkit2/webkit2.h>

#include "runtime/cef_request.h"

// A read-only copy of the engine's request: URL, method and headers.
CefRefPtr<CefRequest> NewReadOnlyRequest(WebKitURIRequest* pRequest);
