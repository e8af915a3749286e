// HttpGet over the Internet calls: one root, one request, one read, on a thread of its own so
// that the caller can end it when its time is up.
#include "net/HttpGet.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "win32/kernel.h"
#include "win32/wininet.h"

namespace {

// The online services' answers (configuration, heartbeat) are small; anything longer is cut.
constexpr DWORD kMaxBody = 1048576;
// A host that cannot be reached gives up after this...
constexpr DWORD kConnectTimeoutMs = 10000;
// ...and no request, however slowly it trickles in, holds its thread longer than this.
constexpr DWORD kRequestTimeoutMs = 30000;

// One request, shared by the caller and the thread that runs it. Only the caller closes the
// handles: at the end, or early to cancel the call the request thread is blocked in.
struct SRequest {
  HINTERNET hRoot = nullptr;
  LPCTSTR pszUrl = nullptr;
  std::mutex mutex;
  HINTERNET hRequest = nullptr;  // once InternetOpenUrlW has returned it
  bool bCancelled = false;
  std::string strBody;  // the caller reads it once the thread has ended
};

// Request thread. Everything it uses lives in the caller's SRequest, and the caller waits for
// this thread to end before that goes.
DWORD WINAPI RequestThread(LPVOID lpParameter) {
  SRequest& request = *static_cast<SRequest*>(lpParameter);
  HINTERNET hRequest =
      InternetOpenUrlW(request.hRoot, request.pszUrl, nullptr, 0, INTERNET_FLAG_NO_CACHE_WRITE, 0);
  {
    std::lock_guard<std::mutex> lock(request.mutex);
    request.hRequest = hRequest;
    if (!hRequest || request.bCancelled) return 0;
  }
  std::vector<char> buffer(kMaxBody, '\0');
  DWORD dwRead = 0;
  if (InternetReadFile(hRequest, buffer.data(), kMaxBody, &dwRead) && dwRead > 0) {
    // The services answer with text; a NUL ends it, as it ends a C string.
    const void* pNul = std::memchr(buffer.data(), '\0', dwRead);
    size_t cbText = pNul ? static_cast<size_t>(static_cast<const char*>(pNul) - buffer.data())
                         : static_cast<size_t>(dwRead);
    request.strBody.assign(buffer.data(), cbText);
  }
  return 0;
}

}  // namespace

// HttpGet with its two time-outs given, so that they can be shortened where waiting the full
// time would prove nothing more. Nothing here writes the URL anywhere: it may carry a player's
// uid.
std::string HttpGetWithTimeouts(LPCTSTR pszUrl, DWORD dwConnectMs, DWORD dwRequestMs) {
  HINTERNET hRoot = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!hRoot) return std::string();
  // A silent server ends the calls by itself; a trickling one only the cancel below can end.
  InternetSetOptionW(hRoot, INTERNET_OPTION_CONNECT_TIMEOUT, &dwConnectMs, sizeof(dwConnectMs));
  InternetSetOptionW(hRoot, INTERNET_OPTION_SEND_TIMEOUT, &dwRequestMs, sizeof(dwRequestMs));
  InternetSetOptionW(hRoot, INTERNET_OPTION_RECEIVE_TIMEOUT, &dwRequestMs, sizeof(dwRequestMs));

  SRequest request;
  request.hRoot = hRoot;
  request.pszUrl = pszUrl;
  HANDLE hThread = CreateThread(nullptr, 0, RequestThread, &request, 0, nullptr);
  if (!hThread) {
    InternetCloseHandle(hRoot);
    return std::string();
  }
  if (WaitForSingleObject(hThread, dwRequestMs) != WAIT_OBJECT_0) {
    // Closing the handle a call waits on ends that call: the root while the request is being
    // opened, the request while its body is read.
    {
      std::lock_guard<std::mutex> lock(request.mutex);
      request.bCancelled = true;
      if (request.hRequest) InternetCloseHandle(request.hRequest);
      request.hRequest = nullptr;
      InternetCloseHandle(hRoot);
      hRoot = nullptr;
    }
    WaitForSingleObject(hThread, INFINITE);
  }
  CloseHandle(hThread);
  // Published after the cancel: the thread saw bCancelled and left it unread.
  if (request.hRequest) InternetCloseHandle(request.hRequest);
  if (hRoot) InternetCloseHandle(hRoot);
  return request.bCancelled ? std::string() : request.strBody;
}

std::string HttpGet(LPCTSTR pszUrl) {
  return HttpGetWithTimeouts(pszUrl, kConnectTimeoutMs, kRequestTimeoutMs);
}
