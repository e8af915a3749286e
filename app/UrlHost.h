// The host an address names, as the engine reads it, and whether it belongs to the game's
// domain. Every trust decision about an address (which frames may command the client, which
// pop-ups carry the player's token, where the remote configuration may move a service) reads
// the host through these, never by searching the address's text.
#pragma once

#include "kit/DuiString.h"
#include "win32/types.h"

// The host of an absolute http(s) URL, lower-cased, without user information or port; empty
// for anything else, a port that is not a number included.
DuiLib::CDuiString UrlHost(LPCTSTR pszUrl);

// True when strHost equals pszDomainSuffix or ends with "." followed by it, without regard to
// case. An empty suffix or host belongs to no domain.
bool IsHostInDomain(const DuiLib::CDuiString& strHost, LPCTSTR pszDomainSuffix);
