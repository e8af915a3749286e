// Values the client puts into the queries it builds itself: the player's uid and token in the
// credentialed links and the uid in the heartbeat. Such a value comes from a page or a
// service, and one holding "&", "=" or "#" would add fields to the query or end it, so it goes
// in percent-encoded. The gourl target and the MAC text keep CClientContext::UrlEncode, whose
// exact output the services already read.
#pragma once

#include <string>
#include <string_view>

#include "kit/DuiString.h"
#include "win32/types.h"

// RFC 3986's unreserved characters (A-Z a-z 0-9 - . _ ~) as they are, every other byte as %XX
// in upper case. The digits, letters and hex of every uid and token seen so far come out
// unchanged.
std::string PercentEncodeQueryBytes(std::string_view bytes);
// The same over the value's UTF-8, which is what a browser would have sent for the raw
// characters, so a value outside ASCII still reaches the service as the same text.
DuiLib::CDuiString EncodeQueryValue(LPCTSTR pszValue);
