// HttpGet over the Internet calls: one root, one request, one read.
#include "net/HttpGet.h"

#include <cstring>
#include <vector>

#include "win32/wininet.h"

namespace {

// The online services' answers (configuration, heartbeat) are small; anything longer is cut.
constexpr DWORD kMaxBody = 1048576;
// A host that cannot be reached gives up after this...
constexpr DWORD kConnectTimeoutMs = 10000;
// ...and no request, however slowly it trickles in, holds its thread longer than this.
constexpr DWORD kRequestTimeoutMs = 30000;

}  // namespace

// HttpGet with its two time-outs given, so that they can be shortened where waiting the full
// time would prove nothing more. Nothing here writes the URL anywhere: it may carry a player's
// uid.
std::string HttpGetWithTimeouts(LPCTSTR pszUrl, DWORD dwConnectMs, DWORD dwRequestMs) {
  HINTERNET hRoot = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!hRoot) return std::string();
  InternetSetOptionW(hRoot, INTERNET_OPTION_CONNECT_TIMEOUT, &dwConnectMs, sizeof(dwConnectMs));
  InternetSetOptionW(hRoot, INTERNET_OPTION_ZQ_REQUEST_TIMEOUT, &dwRequestMs, sizeof(dwRequestMs));

  HINTERNET hRequest = InternetOpenUrlW(hRoot, pszUrl, nullptr, 0, INTERNET_FLAG_NO_CACHE_WRITE, 0);
  if (!hRequest) {
    InternetCloseHandle(hRoot);
    return std::string();
  }

  std::vector<char> buffer(kMaxBody, '\0');
  DWORD dwRead = 0;
  std::string strBody;
  if (InternetReadFile(hRequest, buffer.data(), kMaxBody, &dwRead) && dwRead > 0) {
    // The services answer with text; a NUL ends it, as it ends a C string.
    const void* pNul = std::memchr(buffer.data(), '\0', dwRead);
    size_t cbText = pNul ? static_cast<size_t>(static_cast<const char*>(pNul) - buffer.data())
                         : static_cast<size_t>(dwRead);
    strBody.assign(buffer.data(), cbText);
  }
  InternetCloseHandle(hRequest);
  InternetCloseHandle(hRoot);
  return strBody;
}

std::string HttpGet(LPCTSTR pszUrl) {
  return HttpGetWithTimeouts(pszUrl, kConnectTimeoutMs, kRequestTimeoutMs);
}
