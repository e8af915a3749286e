// The Internet-calls subset (wininet) over libcurl: synchronous HTTP and HTTPS GET requests.
//
// A root handle from InternetOpenW holds the settings (proxy use, time-outs); each
// InternetOpenUrlW on it starts one request with a copy of those settings and returns once the
// final response's headers have arrived. InternetReadFile then hands out the body. Handles may
// be used from any thread, one call at a time per request handle.
//
// Certificates of https servers are always verified against the system's CA store ($SSL_CERT_FILE
// and $SSL_CERT_DIR, when set, name the process's, as for OpenSSL's programs); there is no way
// to turn that off. Redirects (3xx with a Location) are followed up to 20 times: from an http
// address to http or https, from an https address to https only (a redirect to plain http
// fails with ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR). Bodies arrive as sent: no content
// decoding, no cache.
#pragma once

#include "win32/types.h"

// Opaque: a root (session) or a request.
typedef void* HINTERNET;

// Access types of InternetOpenW.
// PRECONFIG: the system's proxy settings, which on this platform are the environment's
// http_proxy, https_proxy, all_proxy and no_proxy.
#define INTERNET_OPEN_TYPE_PRECONFIG 0
// DIRECT: never a proxy, whatever the environment says.
#define INTERNET_OPEN_TYPE_DIRECT 1

// Flags of InternetOpenUrlW. Nothing is ever cached, so both are accepted and change nothing;
// any other flag is refused (ERROR_INVALID_PARAMETER) rather than silently ignored.
#define INTERNET_FLAG_RELOAD 0x80000000
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000

// Options of InternetSetOptionW: a DWORD of milliseconds each (dwBufferLength = sizeof(DWORD)).
// Set on a root, they apply to the requests opened from it afterwards; set on a request, to
// that request from then on (its connections are made by then, so the connect time-out no
// longer matters). 0 means no limit of the layer's own; a connection attempt still ends after
// libcurl's built-in 300 s.
//   CONNECT_TIMEOUT  name lookup, TCP connect and TLS handshake of each connection.
//                    Default 60,000.
//   SEND_TIMEOUT     sending a request once connected. Default 30,000.
//   RECEIVE_TIMEOUT  the longest silence while waiting for the response or for more of the
//                    body inside one call. Time between InternetReadFile calls does not count.
//                    Default 30,000.
// None of them bounds a whole request: a server that keeps sending a byte now and then holds
// a call for as long as it likes. A caller that needs a bound closes the handle from another
// thread when its time is up (see InternetCloseHandle).
#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_SEND_TIMEOUT 5
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6

// Errors (GetLastError) of the calls below.
#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#define ERROR_INTERNET_INVALID_OPTION 12009L
#define ERROR_INTERNET_BAD_OPTION_LENGTH 12010L
#define ERROR_INTERNET_OPERATION_CANCELLED 12017L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#define ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR 12040L
#define ERROR_INTERNET_CONNECTION_ABORTED 12030L
#define ERROR_INTERNET_CONNECTION_RESET 12031L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L
#define ERROR_HTTP_REDIRECT_FAILED 12156L
#define ERROR_INTERNET_SECURITY_CHANNEL_ERROR 12157L
// Any certificate the system does not accept: unknown issuer, wrong name, out of date.
#define ERROR_INTERNET_SEC_INVALID_CERT 12169L

// A root handle. lpszAgent (may be NULL: no User-Agent header is sent) names the program in
// every request. lpszProxy and lpszProxyBypass must be NULL, dwFlags 0. NULL on failure.
HINTERNET InternetOpenW(LPCWSTR lpszAgent, DWORD dwAccessType, LPCWSTR lpszProxy,
                        LPCWSTR lpszProxyBypass, DWORD dwFlags);

// Sets one of the options above on a root or request handle. FALSE with
// ERROR_INTERNET_INVALID_OPTION for an unknown option, ERROR_INTERNET_BAD_OPTION_LENGTH for a
// buffer that is not one DWORD.
BOOL InternetSetOptionW(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength);

// Starts a GET request for an http:// or https:// URL and waits for the final response's
// headers; whatever the status code, the request handle is returned. lpszHeaders holds extra
// request headers separated by "\r\n" (dwHeadersLength characters, or up to its NUL when
// dwHeadersLength is (DWORD)-1); it may be NULL. dwContext is accepted for the caller's use and
// otherwise ignored. NULL, with one of the ERROR_INTERNET_* codes, when the name cannot be
// resolved, the connection is refused or the TLS handshake or certificate fails, on a time-out,
// or when the handle is closed meanwhile.
HINTERNET InternetOpenUrlW(HINTERNET hInternet, LPCWSTR lpszUrl, LPCWSTR lpszHeaders,
                           DWORD dwHeadersLength, DWORD dwFlags, DWORD_PTR dwContext);

// Copies the next bytes of the body into lpBuffer. Blocks until dwNumberOfBytesToRead bytes
// have arrived or the body has ended, never delivering more than asked: the rest stays with the
// server (the transfer is held while nobody reads), so a huge body is not downloaded in full.
// TRUE with *lpdwNumberOfBytesRead = 0 at the end of the body. FALSE when the transfer fails or
// times out, or the handle is closed meanwhile; bytes already copied by that call do not count.
BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                      LPDWORD lpdwNumberOfBytesRead);

// Closes a root or request handle. A call still blocked on the handle in another thread ends
// with ERROR_INTERNET_OPERATION_CANCELLED: InternetReadFile on a request, InternetOpenUrlW on a
// root. Requests already opened stay usable after their root is closed. A closed handle's value
// is never handed out again, so a late call with it fails (ERROR_INVALID_HANDLE) instead of
// reaching another request.
BOOL InternetCloseHandle(HINTERNET hInternet);
