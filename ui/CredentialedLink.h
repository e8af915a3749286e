// The links the link buttons and the game's pop-ups open in the system browser: once a player
// has logged in they go through the token service with the player's uid and token, so the site
// opens already signed in.
#pragma once

#include "app/ClientContext.h"
#include "kit/DuiString.h"

// The target itself while the context holds no token; else
// "<token service>?uid=<uid>&token=<token>&gourl=<target>", uid and token percent-encoded
// (EncodeQueryValue), the target percent-encoded (in the thread's ANSI code page,
// CClientContext::UrlEncode) when bEncodeTarget is set, as it is for payment addresses. Empty
// when the encoded target does not fit the 10,240-byte link buffers: a payment address cut
// short could still name another order.
DuiLib::CDuiString BuildCredentialedLink(const CClientContext& context, LPCTSTR pszTarget,
                                         bool bEncodeTarget);
// Builds the link and hands it to the desktop's default handler through OpenWebUrl; false
// when there was no link, it was not a web address, or the desktop refused it.
bool OpenCredentialedLink(const CClientContext& context, LPCTSTR pszTarget, bool bEncodeTarget);

// What a game page's pop-up opens: the credentialed link for the target, encoded, when the
// target's host is pszDomainSuffix or a name below it (UrlHost, IsHostInDomain); the target
// itself for any other site. The host decides, never the address's text: the player's token
// must not reach "http://other.example/?canglan.example" or
// "http://canglan.example.evil.example/".
DuiLib::CDuiString BuildPopupLink(const CClientContext& context, LPCTSTR pszTarget,
                                  LPCTSTR pszDomainSuffix);
