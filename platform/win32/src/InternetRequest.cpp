// One GET request over libcurl: the options that make it behave like a Windows Internet request,
// the callbacks that route body bytes and watch for silence, and the pump that drives it.
#include "InternetRequest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "CurlLibrary.h"
#include "win32/wininet.h"

namespace {

// Redirects followed before the request fails, as a browser allows.
constexpr long kMaxRedirects = 20;
// The longest single wait, a guard against a wake-up that never comes.
constexpr int kMaxWaitMs = 1000;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  const char* kBlanks = " \t\r\n";
  size_t nStart = text.find_first_not_of(kBlanks);
  if (nStart == std::string_view::npos) return {};
  size_t nEnd = text.find_last_not_of(kBlanks);
  return text.substr(nStart, nEnd - nStart + 1);
}

}  // namespace

CInternetRequest::CInternetRequest(const SInternetSettings& settings)
    : m_dwConnectMs(settings.dwConnectMs),
      m_dwSendMs(settings.dwSendMs),
      m_dwReceiveMs(settings.dwReceiveMs),
      m_strAgent(settings.strAgent),
      m_bDirect(settings.bDirect),
      // Made before anyone else can see the request: Cancel, from another thread, may wake it
      // from the first moment on.
      m_pMulti(Curl().multi_init()) {}

CInternetRequest::~CInternetRequest() {
  if (m_bInMulti) Curl().multi_remove_handle(m_pMulti, m_pEasy);
  if (m_pEasy) Curl().easy_cleanup(m_pEasy);
  if (m_pMulti) Curl().multi_cleanup(m_pMulti);
  Curl().slist_free_all(m_pHeaders);
}

bool CInternetRequest::Configure(const std::string& strUrl,
                                 const std::vector<std::string>& headers) {
  m_pEasy = Curl().easy_init();
  if (!m_pEasy || !m_pMulti) return false;
  for (const std::string& strHeader : headers) {
    curl_slist* pList = Curl().slist_append(m_pHeaders, strHeader.c_str());
    if (!pList) return false;
    m_pHeaders = pList;
  }

  bool bOk = true;
  auto Check = [&bOk](CURLcode result) { bOk = bOk && result == CURLE_OK; };
  CURL* e = m_pEasy;
  Check(Curl().easy_setopt(e, CURLOPT_URL, strUrl.c_str()));
  Check(Curl().easy_setopt(e, CURLOPT_HTTPGET, 1L));
  Check(Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
  // An https address is never followed to plain http: whoever can answer on the way would
  // otherwise get the request and write the answer, which the caller takes for the secure
  // server's. An http address may still move to https.
  m_bSecureStart = StartsWithNoCase(strUrl, "https:");
  Check(Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, m_bSecureStart ? "https" : "http,https"));
  Check(Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
  Check(Curl().easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects));
  // What Windows speaks; also keeps one request per connection simple to reason about.
  Check(Curl().easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
  // Verification is libcurl's default; said out loud so that nobody mistakes it for optional.
  // The CA store is the system's (the bundle libcurl was built to use), or the file and folder
  // that $SSL_CERT_FILE and $SSL_CERT_DIR name for the process, which OpenSSL's own programs
  // take as the system's store; libcurl passes its built-in paths and so would not.
  Check(Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
  Check(Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
  if (const char* pszFile = std::getenv("SSL_CERT_FILE"); pszFile && *pszFile)
    Check(Curl().easy_setopt(e, CURLOPT_CAINFO, pszFile));
  if (const char* pszFolder = std::getenv("SSL_CERT_DIR"); pszFolder && *pszFolder)
    Check(Curl().easy_setopt(e, CURLOPT_CAPATH, pszFolder));
  // Requests run on any thread: no SIGALRM-based name lookups.
  Check(Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
  Check(Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_dwConnectMs)));
  // A proxy's answer to CONNECT is not the server's response and must not end the wait.
  Check(Curl().easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
  // The empty string turns proxies off, the environment's included; unset, libcurl reads
  // http_proxy, https_proxy and no_proxy, which is this platform's preconfigured setting.
  if (m_bDirect) Check(Curl().easy_setopt(e, CURLOPT_PROXY, ""));
  if (!m_strAgent.empty()) Check(Curl().easy_setopt(e, CURLOPT_USERAGENT, m_strAgent.c_str()));
  if (m_pHeaders) Check(Curl().easy_setopt(e, CURLOPT_HTTPHEADER, m_pHeaders));

  Check(Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &CInternetRequest::OnBody));
  Check(Curl().easy_setopt(e, CURLOPT_WRITEDATA, this));
  Check(Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &CInternetRequest::OnHeader));
  Check(Curl().easy_setopt(e, CURLOPT_HEADERDATA, this));
  Check(Curl().easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &CInternetRequest::OnSocket));
  Check(Curl().easy_setopt(e, CURLOPT_SOCKOPTDATA, this));
  Check(Curl().easy_setopt(e, CURLOPT_PREREQFUNCTION, &CInternetRequest::OnPrereq));
  Check(Curl().easy_setopt(e, CURLOPT_PREREQDATA, this));
  // The debug hook is the one place libcurl says the request went out. It only runs in verbose
  // mode; with a hook set, verbose mode prints nothing, and the hook keeps nothing it is shown
  // (the request line carries the URL).
  Check(Curl().easy_setopt(e, CURLOPT_DEBUGFUNCTION, &CInternetRequest::OnDebug));
  Check(Curl().easy_setopt(e, CURLOPT_DEBUGDATA, this));
  Check(Curl().easy_setopt(e, CURLOPT_VERBOSE, 1L));
  return bOk;
}

DWORD CInternetRequest::Open(const std::string& strUrl, const std::vector<std::string>& headers) {
  m_lastActivity = Clock::now();
  if (!Configure(strUrl, headers)) return m_dwFailure = ERROR_INTERNET_INTERNAL_ERROR;
  if (Curl().multi_add_handle(m_pMulti, m_pEasy) != CURLM_OK)
    return m_dwFailure = ERROR_INTERNET_INTERNAL_ERROR;
  m_bInMulti = true;
  return Pump(&CInternetRequest::HeadersArrived);
}

DWORD CInternetRequest::Read(BYTE* pBuffer, size_t cbToRead, size_t* pcbRead) {
  *pcbRead = 0;
  if (m_dwFailure != ERROR_SUCCESS) return m_dwFailure;
  size_t cbTake = std::min(cbToRead, m_held.size() - m_nHeldStart);
  if (cbTake) std::memcpy(pBuffer, m_held.data() + m_nHeldStart, cbTake);
  m_nHeldStart += cbTake;
  if (m_nHeldStart == m_held.size()) {
    m_held.clear();
    m_nHeldStart = 0;
  }
  if (cbTake == cbToRead) {
    *pcbRead = cbTake;
    return ERROR_SUCCESS;
  }

  // Nothing is held any more, so whatever libcurl delivers from here goes to the reader first.
  m_pOut = pBuffer + cbTake;
  m_cbRoom = cbToRead - cbTake;
  // The receive time-out measures the wait inside this call, not the caller's own pauses.
  m_lastActivity = Clock::now();
  if (m_bPaused) {
    m_bPaused = false;
    // Delivers the chunk refused when pausing, through OnBody, before it returns.
    Curl().easy_pause(m_pEasy, CURLPAUSE_CONT);
  }
  DWORD dwError = Pump(&CInternetRequest::BufferFilled);
  size_t cbGot = cbToRead - m_cbRoom;
  m_pOut = nullptr;
  m_cbRoom = 0;
  if (dwError != ERROR_SUCCESS) return dwError;
  *pcbRead = cbGot;
  return ERROR_SUCCESS;
}

bool CInternetRequest::SetTimeout(DWORD dwOption, DWORD dwMilliseconds) {
  switch (dwOption) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
      return true;  // the request's connections are made by now
    case INTERNET_OPTION_SEND_TIMEOUT:
      m_dwSendMs = dwMilliseconds;
      return true;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
      m_dwReceiveMs = dwMilliseconds;
      return true;
    default:
      return false;
  }
}

void CInternetRequest::Cancel() {
  m_bCancelled = true;
  if (m_pMulti) Curl().multi_wakeup(m_pMulti);
}

DWORD CInternetRequest::Pump(bool (CInternetRequest::*pGoal)() const) {
  if (m_dwFailure != ERROR_SUCCESS) return m_dwFailure;
  for (;;) {
    if (m_bCancelled) return m_dwFailure = ERROR_INTERNET_OPERATION_CANCELLED;
    int nRunning = 0;
    if (Curl().multi_perform(m_pMulti, &nRunning) != CURLM_OK)
      return m_dwFailure = ERROR_INTERNET_INTERNAL_ERROR;
    CollectResult();
    if ((this->*pGoal)()) return ERROR_SUCCESS;
    if (m_bFinished) {
      if (m_result == CURLE_OK) return ERROR_SUCCESS;
      m_dwFailure = InternetErrorFromCurl(m_result);
      // The caller's scheme was checked before the start, so libcurl refusing one now means a
      // redirect to something other than http(s), or an answer that is not HTTP at all.
      if (m_result == CURLE_UNSUPPORTED_PROTOCOL && !m_bRedirected)
        m_dwFailure = ERROR_HTTP_INVALID_SERVER_RESPONSE;
      else if (m_result == CURLE_UNSUPPORTED_PROTOCOL)
        m_dwFailure = m_bSecureStart && StartsWithNoCase(m_strRedirect, "http:")
                          ? ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR
                          : ERROR_HTTP_REDIRECT_FAILED;
      return m_dwFailure;
    }
    DWORD dwTimeout = ERROR_SUCCESS;
    int nWaitMs = TimeLeft(Clock::now(), &dwTimeout);
    if (dwTimeout != ERROR_SUCCESS) return m_dwFailure = dwTimeout;
    // Returns early for socket activity, for libcurl's own timers and for Cancel's wake-up.
    if (Curl().multi_poll(m_pMulti, nullptr, 0, nWaitMs, nullptr) != CURLM_OK)
      return m_dwFailure = ERROR_INTERNET_INTERNAL_ERROR;
  }
}

void CInternetRequest::CollectResult() {
  int nQueued = 0;
  while (CURLMsg* pMessage = Curl().multi_info_read(m_pMulti, &nQueued)) {
    if (pMessage->msg != CURLMSG_DONE) continue;
    m_bFinished = true;
    m_result = pMessage->data.result;
  }
}

int CInternetRequest::TimeLeft(Clock::time_point now, DWORD* pdwError) const {
  using std::chrono::milliseconds;
  milliseconds left(kMaxWaitMs);
  auto Consider = [&](Clock::time_point from, DWORD dwLimitMs) {
    if (dwLimitMs == 0) return;
    left = std::min(left, std::chrono::ceil<milliseconds>(from + milliseconds(dwLimitMs) - now));
  };
  // While connecting, libcurl's connect time-out is in charge.
  if (m_phase == EPhase::Sending) Consider(m_lastActivity, m_dwSendMs);
  if (m_phase == EPhase::Receiving) Consider(m_lastActivity, m_dwReceiveMs);
  if (left.count() <= 0) {
    *pdwError = ERROR_INTERNET_TIMEOUT;
    return 0;
  }
  return static_cast<int>(left.count());
}

size_t CInternetRequest::OnBody(char* pData, size_t cbItem, size_t nItems, void* pThis) {
  auto* self = static_cast<CInternetRequest*>(pThis);
  size_t cbData = cbItem * nItems;
  // libcurl skips the bodies of redirects it follows, so any body is the final response's.
  self->m_bHeaders = true;
  self->m_phase = EPhase::Receiving;
  self->m_lastActivity = Clock::now();
  size_t cbDirect = std::min(cbData, self->m_cbRoom);
  if (cbDirect) {
    std::memcpy(self->m_pOut, pData, cbDirect);
    self->m_pOut += cbDirect;
    self->m_cbRoom -= cbDirect;
  }
  if (cbDirect == cbData) return cbData;
  // Pausing refuses the whole chunk (libcurl offers it again on resuming), so it is only
  // allowed when none of it was taken.
  if (cbDirect == 0 && self->m_held.size() >= kHoldLimit) {
    self->m_bPaused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  self->m_held.append(pData + cbDirect, cbData - cbDirect);
  return cbData;
}

size_t CInternetRequest::OnHeader(char* pData, size_t cbItem, size_t nItems, void* pThis) {
  auto* self = static_cast<CInternetRequest*>(pThis);
  size_t cbData = cbItem * nItems;
  self->m_phase = EPhase::Receiving;
  self->m_lastActivity = Clock::now();
  if (self->m_bHeaders) return cbData;  // trailers after the body
  std::string_view line(pData, cbData);
  if (StartsWithNoCase(line, "http/")) {
    self->m_strLocation.clear();  // a new response
  } else if (StartsWithNoCase(line, "location:")) {
    self->m_strLocation = Trimmed(line.substr(9));
  } else if (Trimmed(line).empty()) {
    // The end of one response's headers. Informational answers and redirects that libcurl
    // follows are not the response the caller waits for.
    long nStatus = 0;
    Curl().easy_getinfo(self->m_pEasy, CURLINFO_RESPONSE_CODE, &nStatus);
    bool bRedirect = nStatus / 100 == 3 && !self->m_strLocation.empty();
    self->m_bRedirected = self->m_bRedirected || bRedirect;
    if (bRedirect) self->m_strRedirect = self->m_strLocation;
    if (nStatus >= 200 && !bRedirect) self->m_bHeaders = true;
  }
  return cbData;
}

int CInternetRequest::OnSocket(void* pThis, curl_socket_t, curlsocktype) {
  // A new connection (a redirect to another host, say): libcurl's connect time-out takes over.
  static_cast<CInternetRequest*>(pThis)->m_phase = EPhase::Connecting;
  return CURL_SOCKOPT_OK;
}

int CInternetRequest::OnPrereq(void* pThis, char*, char*, int, int) {
  auto* self = static_cast<CInternetRequest*>(pThis);
  self->m_phase = EPhase::Sending;
  self->m_lastActivity = Clock::now();
  return CURL_PREREQFUNC_OK;
}

int CInternetRequest::OnDebug(CURL*, curl_infotype type, char*, size_t, void* pThis) {
  auto* self = static_cast<CInternetRequest*>(pThis);
  // A GET's request is a few hundred bytes that leave in one piece; once libcurl reports them
  // sent, the wait for the answer is the receive time-out's.
  if (type == CURLINFO_HEADER_OUT || type == CURLINFO_DATA_OUT) {
    self->m_phase = EPhase::Receiving;
    self->m_lastActivity = Clock::now();
  }
  return 0;
}

DWORD InternetErrorFromCurl(CURLcode result) {
  switch (result) {
    case CURLE_OK:
      return ERROR_SUCCESS;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION:
      return ERROR_INTERNET_SEC_INVALID_CERT;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
      return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_TOO_MANY_REDIRECTS:
      return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_PARTIAL_FILE:
      return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INTERNET_INTERNAL_ERROR;
  }
}
