// The Internet calls: their handle table, the root (session) object, the checks on their
// arguments and the conversion of wide URLs and headers to what libcurl takes.
#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "CurlLibrary.h"
#include "InternetRequest.h"
#include "win32/kernel.h"
#include "win32/wininet.h"

namespace {

// A root: the settings every request opened from it starts with.
class CInternetSession : public CInternetObject {
 public:
  explicit CInternetSession(SInternetSettings settings) : m_settings(std::move(settings)) {}

  SInternetSettings Settings() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
  }
  bool SetTimeout(DWORD dwOption, DWORD dwMilliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (dwOption) {
      case INTERNET_OPTION_CONNECT_TIMEOUT:
        m_settings.dwConnectMs = dwMilliseconds;
        return true;
      case INTERNET_OPTION_SEND_TIMEOUT:
        m_settings.dwSendMs = dwMilliseconds;
        return true;
      case INTERNET_OPTION_RECEIVE_TIMEOUT:
        m_settings.dwReceiveMs = dwMilliseconds;
        return true;
      default:
        return false;
    }
  }

  // An InternetOpenUrlW on this root waits in pRequest from now until Opened. False when the
  // root has been closed already.
  bool Opening(const std::shared_ptr<CInternetRequest>& pRequest) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bClosed) return false;
    m_opening.push_back(pRequest);
    return true;
  }
  void Opened(const std::shared_ptr<CInternetRequest>& pRequest) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_opening.erase(std::remove(m_opening.begin(), m_opening.end(), pRequest), m_opening.end());
  }
  // Closing the root ends the opens still waiting on it, as on Windows.
  void Cancel() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bClosed = true;
    for (const auto& pRequest : m_opening) pRequest->Cancel();
  }

 private:
  std::mutex m_mutex;
  SInternetSettings m_settings;
  bool m_bClosed = false;
  std::vector<std::shared_ptr<CInternetRequest>> m_opening;
};

// HINTERNET values are numbers looked up before use, so that a closed or made-up handle is
// refused instead of dereferenced. They count up and are never reused: a caller that closed a
// handle to cancel a call another thread was about to make gets that call refused, never run
// on a newer request that happens to sit at the same address. Separate from the kernel
// handles: as on Windows, CloseHandle knows nothing of these.
struct SInternetTable {
  std::mutex mutex;
  uintptr_t nNext = 0x1000;
  std::unordered_map<HINTERNET, std::shared_ptr<CInternetObject>> objects;
};

// Never destroyed: a request may still be closed from a thread that outlives static
// destruction at exit.
SInternetTable& Table() {
  static SInternetTable* pTable = new SInternetTable;
  return *pTable;
}

HINTERNET Register(std::shared_ptr<CInternetObject> pObject) {
  SInternetTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto hInternet = reinterpret_cast<HINTERNET>(table.nNext);
  table.nNext += 4;
  table.objects.emplace(hInternet, std::move(pObject));
  return hInternet;
}

// Shared, so that a call still using the object keeps it alive while another thread closes it.
template <class T>
std::shared_ptr<T> Lookup(HINTERNET hInternet) {
  std::shared_ptr<CInternetObject> pObject;
  {
    SInternetTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.objects.find(hInternet);
    if (it != table.objects.end()) pObject = it->second;
  }
  if (!pObject) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::shared_ptr<T> pTyped = std::dynamic_pointer_cast<T>(pObject);
  if (!pTyped) SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  return pTyped;
}

// UTF-8 for nCount characters of wide text (-1: up to its NUL). False for text that does not
// convert.
bool ToUtf8(LPCWSTR pszText, int nCount, std::string* pstrOut) {
  pstrOut->clear();
  if (nCount == 0) return true;
  int cbNeeded = WideCharToMultiByte(CP_UTF8, 0, pszText, nCount, nullptr, 0, nullptr, nullptr);
  if (cbNeeded <= 0) return false;
  pstrOut->resize(static_cast<size_t>(cbNeeded));
  if (WideCharToMultiByte(CP_UTF8, 0, pszText, nCount, pstrOut->data(), cbNeeded, nullptr,
                          nullptr) != cbNeeded)
    return false;
  if (nCount < 0) pstrOut->pop_back();  // the converted NUL
  return true;
}

// Only http and https are spoken; libcurl would otherwise guess a scheme for a bare host.
bool IsHttpUrl(const std::string& strUrl) {
  size_t nScheme = strUrl.find("://");
  if (nScheme == std::string::npos) return false;
  std::string strScheme = strUrl.substr(0, nScheme);
  for (char& c : strScheme)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return strScheme == "http" || strScheme == "https";
}

// Windows sends what its URL parser produced: spaces and non-ASCII characters of the path and
// query percent-encoded as UTF-8. libcurl sends bytes as given, so they are encoded here. The
// host is left alone (libcurl turns international names into their ASCII form itself).
std::string EscapeUrl(const std::string& strUrl) {
  size_t nScheme = strUrl.find("://");
  if (nScheme == std::string::npos) return strUrl;
  size_t nPath = strUrl.find_first_of("/?#", nScheme + 3);
  if (nPath == std::string::npos) return strUrl;
  static const char kHex[] = "0123456789ABCDEF";
  std::string strOut = strUrl.substr(0, nPath);
  for (size_t i = nPath; i < strUrl.size(); ++i) {
    auto c = static_cast<unsigned char>(strUrl[i]);
    if (c == ' ' || c >= 0x80) {
      strOut += '%';
      strOut += kHex[c >> 4];
      strOut += kHex[c & 0x0F];
    } else {
      strOut += static_cast<char>(c);
    }
  }
  return strOut;
}

// "Name: value\r\nName: value" into single lines; blank lines are dropped.
std::vector<std::string> SplitHeaders(const std::string& strHeaders) {
  std::vector<std::string> lines;
  size_t nStart = 0;
  while (nStart <= strHeaders.size()) {
    size_t nEnd = strHeaders.find('\n', nStart);
    if (nEnd == std::string::npos) nEnd = strHeaders.size();
    std::string strLine = strHeaders.substr(nStart, nEnd - nStart);
    if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
    if (!strLine.empty()) lines.push_back(std::move(strLine));
    nStart = nEnd + 1;
  }
  return lines;
}

}  // namespace

HINTERNET InternetOpenW(LPCWSTR lpszAgent, DWORD dwAccessType, LPCWSTR lpszProxy,
                        LPCWSTR lpszProxyBypass, DWORD dwFlags) {
  if ((dwAccessType != INTERNET_OPEN_TYPE_PRECONFIG && dwAccessType != INTERNET_OPEN_TYPE_DIRECT) ||
      lpszProxy || lpszProxyBypass || dwFlags != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // libcurl loaded and set up, once, before any handle exists.
  if (!LoadCurl()) {
    SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
    return nullptr;
  }
  SInternetSettings settings;
  settings.bDirect = dwAccessType == INTERNET_OPEN_TYPE_DIRECT;
  if (lpszAgent && !ToUtf8(lpszAgent, -1, &settings.strAgent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Register(std::make_shared<CInternetSession>(std::move(settings)));
}

BOOL InternetSetOptionW(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                        DWORD dwBufferLength) {
  std::shared_ptr<CInternetObject> pObject = Lookup<CInternetObject>(hInternet);
  if (!pObject) return FALSE;
  switch (dwOption) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
      break;
    default:
      SetLastError(ERROR_INTERNET_INVALID_OPTION);
      return FALSE;
  }
  if (!lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dwBufferLength != sizeof(DWORD)) {
    SetLastError(ERROR_INTERNET_BAD_OPTION_LENGTH);
    return FALSE;
  }
  DWORD dwMilliseconds = *static_cast<const DWORD*>(lpBuffer);
  if (auto pSession = std::dynamic_pointer_cast<CInternetSession>(pObject))
    return pSession->SetTimeout(dwOption, dwMilliseconds) ? TRUE : FALSE;
  if (auto pRequest = std::dynamic_pointer_cast<CInternetRequest>(pObject))
    return pRequest->SetTimeout(dwOption, dwMilliseconds) ? TRUE : FALSE;
  SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  return FALSE;
}

HINTERNET InternetOpenUrlW(HINTERNET hInternet, LPCWSTR lpszUrl, LPCWSTR lpszHeaders,
                           DWORD dwHeadersLength, DWORD dwFlags, DWORD_PTR dwContext) {
  (void)dwContext;
  std::shared_ptr<CInternetSession> pSession = Lookup<CInternetSession>(hInternet);
  if (!pSession) return nullptr;
  constexpr DWORD kKnownFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
  if (!lpszUrl || (dwFlags & ~kKnownFlags) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string strUrl;
  if (!ToUtf8(lpszUrl, -1, &strUrl) || strUrl.empty()) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  if (!IsHttpUrl(strUrl)) {
    SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return nullptr;
  }
  std::string strHeaders;
  if (lpszHeaders && dwHeadersLength != 0) {
    int nCount = dwHeadersLength == static_cast<DWORD>(-1) ? -1 : static_cast<int>(dwHeadersLength);
    if (!ToUtf8(lpszHeaders, nCount, &strHeaders)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }

  auto pRequest = std::make_shared<CInternetRequest>(pSession->Settings());
  if (!pSession->Opening(pRequest)) {
    SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
    return nullptr;
  }
  DWORD dwError = pRequest->Open(EscapeUrl(strUrl), SplitHeaders(strHeaders));
  pSession->Opened(pRequest);
  if (dwError != ERROR_SUCCESS) {
    SetLastError(dwError);
    return nullptr;
  }
  return Register(std::move(pRequest));
}

BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead,
                      LPDWORD lpdwNumberOfBytesRead) {
  if (!lpdwNumberOfBytesRead || (!lpBuffer && dwNumberOfBytesToRead != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpdwNumberOfBytesRead = 0;
  std::shared_ptr<CInternetRequest> pRequest = Lookup<CInternetRequest>(hFile);
  if (!pRequest) return FALSE;
  size_t cbRead = 0;
  DWORD dwError = pRequest->Read(static_cast<BYTE*>(lpBuffer), dwNumberOfBytesToRead, &cbRead);
  if (dwError != ERROR_SUCCESS) {
    SetLastError(dwError);
    return FALSE;
  }
  *lpdwNumberOfBytesRead = static_cast<DWORD>(cbRead);
  return TRUE;
}

BOOL InternetCloseHandle(HINTERNET hInternet) {
  std::shared_ptr<CInternetObject> pObject;
  {
    SInternetTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.objects.find(hInternet);
    if (it == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    pObject = std::move(it->second);
    table.objects.erase(it);
  }
  // A call blocked on the object in another thread holds its own reference: it is woken to
  // fail, and the object goes when that call lets go of it.
  pObject->Cancel();
  return TRUE;
}
