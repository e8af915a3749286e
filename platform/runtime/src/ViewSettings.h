// The engine's settings of a new web view, from a browser's settings record.
#pragma once

#include <webkit2/webkit2.h>

#include "runtime/cef_types_wrappers.h"

// Any thread; a new reference the caller owns.
WebKitSettings* NewViewSettings(const CefBrowserSettings& settings);
