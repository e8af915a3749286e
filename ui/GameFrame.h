// Which frames may command the client. The page commands store the player's credentials and
// the payment address and hand out the machine's fingerprint, so the windows act only on
// commands from frames of the game's own sites.
#pragma once

#include "app/ClientContext.h"
#include "kit/DuiString.h"
#include "runtime/cef_frame.h"
#include "runtime/cef_ref_ptr.h"

// The host of an absolute http(s) URL, lower-cased, without user information or port; empty
// for anything else.
DuiLib::CDuiString UrlHost(LPCTSTR pszUrl);
// True when the frame URL's host equals pszDomainSuffix, or ends with "." followed by it, or
// equals the host of one of the context's addresses (token service, heartbeat, official site,
// customer service, forum, payment, play entry). Hosts compare without regard to case.
bool IsGameFrameUrl(LPCTSTR pszFrameUrl, const CClientContext& context, LPCTSTR pszDomainSuffix);
// The windows' gate for page commands: true when the sending frame passes IsGameFrameUrl with
// the site's domain suffix. Otherwise one debug line names the window and the frame's host
// (never the command or its values) and the answer is false.
bool AcceptsPageCommandsFrom(CefRefPtr<CefFrame> frame, const CClientContext& context, LPCTSTR pszWindow);
