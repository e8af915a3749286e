// Callbacks of a renderer process.
#pragma once

#include "runtime/cef_base.h"

class CefRenderProcessHandler : public virtual CefBase {};
