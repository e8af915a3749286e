// Script contexts, values and handlers of the renderer side. The browser process only names
// the context (a frame's GetV8Context answers none there); the operations belong to the
// renderer module.
#pragma once

#include "runtime/cef_base.h"

class CefV8Context : public virtual CefBase {};
