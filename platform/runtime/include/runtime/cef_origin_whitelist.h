// The cross-origin whitelist: pages of a source origin may read responses of a target
// protocol and domain across origins, without the target's CORS headers. Everything else
// keeps the engine's same-origin rules. Any thread; the live browsers follow at once when
// called on the UI thread, else as soon as the UI thread runs.
#pragma once

#include "runtime/cef_string.h"

// source_origin: "scheme://host[:port]" of the pages that may read (http or https; a path or
// anything after the authority makes the call fail). target_protocol: "http" or "https".
// target_domain: a host name or an IP address; with allow_target_subdomains its sub-domains
// too. False, and nothing added, for anything else or an entry that is there already.
bool CefAddCrossOriginWhitelistEntry(const CefString& source_origin, const CefString& target_protocol,
                                     const CefString& target_domain, bool allow_target_subdomains);
// False when no such entry was there.
bool CefRemoveCrossOriginWhitelistEntry(const CefString& source_origin, const CefString& target_protocol,
                                        const CefString& target_domain, bool allow_target_subdomains);
bool CefClearCrossOriginWhitelist();
