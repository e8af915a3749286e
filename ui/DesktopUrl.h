// Hands addresses that a page chose (pop-up targets) to the desktop's default handler. A page
// must not make the program open a local file or start another program's scheme, so only
// http and https URLs with a host go out; everything else is dropped.
#pragma once

#include "kit/DuiString.h"

// True for an absolute http: or https: URL (scheme in any case) with a non-empty host.
bool IsWebUrl(LPCTSTR pszUrl);
// Opens pszUrl with the desktop when IsWebUrl holds; false when it was dropped or refused.
bool OpenWebUrl(LPCTSTR pszUrl);
