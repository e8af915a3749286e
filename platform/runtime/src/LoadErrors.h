// The engine's load errors in the runtime's terms: its error code and the code's name as
// the error text.
#pragma once

#include "runtime/cef_types.h"

struct SLoadError {
  cef_errorcode_t code;
  const char* text;  // "ERR_NAME_NOT_RESOLVED", a static string
};

// pszDomain is the GError domain's name (g_quark_to_string), nCode the error's code within
// it. Anything not told apart is ERR_FAILED.
SLoadError MapLoadError(const char* pszDomain, int nCode);
