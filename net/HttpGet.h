// Synchronous HTTP GET over the system's Internet calls.
#pragma once

#include <string>

#include "win32/types.h"

// The body of a GET request as 8-bit text: what one read of at most 1,048,576 bytes delivers,
// up to its first NUL byte. Empty on any failure. The status code is not looked at, so an
// error page comes back like any other body. Blocks the calling thread until the request
// ends; explicit connect and overall time-outs make sure it does (past the overall one, the
// request is cancelled and the result is empty).
std::string HttpGet(LPCTSTR pszUrl);

// The same with the connect and whole-request time-outs in milliseconds.
std::string HttpGetWithTimeouts(LPCTSTR pszUrl, DWORD dwConnectMs, DWORD dwRequestMs);
