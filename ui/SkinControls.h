// The skin tags of the windows' own controls, shared by the login and main windows' control
// factories.
#pragma once

#include "kit/UIControl.h"
#include "win32/types.h"

// A new browser control for "CefBrowser", a new container control for "Wnd" (tags in any
// case); null for every other tag, which the kit then builds itself.
DuiLib::CControlUI* CreateSkinControl(LPCTSTR pstrClass);
