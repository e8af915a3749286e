// Cookie stores. Browsers share the global context's store (cache_path/Cookies); nothing in
// this runtime reads or writes a store through this interface yet.
#pragma once

#include "runtime/cef_base.h"

class CefCookieManager : public virtual CefBase {};
