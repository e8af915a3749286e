// Which frames may command the client. The page commands store the player's credentials and
// the payment address and hand out the machine's fingerprint, so the windows act only on
// commands from frames of the game's own sites, sent while the page itself is the game's.
#pragma once

#include "app/ClientContext.h"
#include "app/UrlHost.h"
#include "kit/DuiString.h"
#include "runtime/cef_frame.h"
#include "runtime/cef_ref_ptr.h"

// True when the frame URL's host equals pszDomainSuffix, or ends with "." followed by it, or
// equals the host of one of the addresses the build or the remote configuration named (token
// service, heartbeat, official site, customer service, forum, payment, login page, play
// entry). A payment address a page set counts for nothing here: the gate's hosts are never a
// page's to choose. Hosts compare without regard to case.
bool IsGameFrameUrl(LPCTSTR pszFrameUrl, const CClientContext& context, LPCTSTR pszDomainSuffix);
// The windows' gate for page commands: true when the sending frame (whose address is that of
// the document that sent the command) and the main frame of its browser both pass
// IsGameFrameUrl with the site's domain suffix, so that no answer runs in a foreign page that
// frames the game. Otherwise one debug line names the window and the frame's host (never the
// command or its values) and the answer is false.
bool AcceptsPageCommandsFrom(CefRefPtr<CefFrame> frame, const CClientContext& context, LPCTSTR pszWindow);
