// The objects behind HINTERNET, and one GET request driven through libcurl's multi interface.
//
// The request is driven only while a call waits on it: InternetOpenUrlW pumps until the final
// headers are in, each InternetReadFile until its buffer is full or the body has ended. Body
// bytes go straight into the caller's buffer; the few that arrive beyond it are held (at most
// kHoldLimit), and past that the transfer is paused, so the server's data stays in the socket
// and on the server instead of being downloaded ahead of the reader.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "win32/types.h"

class CInternetObject {
 public:
  CInternetObject() = default;
  virtual ~CInternetObject() = default;
  CInternetObject(const CInternetObject&) = delete;
  CInternetObject& operator=(const CInternetObject&) = delete;

  // Ends a call blocked on the object in another thread; called when its handle is closed.
  virtual void Cancel() {}
};

// What a root hands to each request it opens.
struct SInternetSettings {
  std::string strAgent;  // UTF-8; empty: no User-Agent header
  bool bDirect = false;  // never use a proxy
  DWORD dwConnectMs = 60000;
  DWORD dwSendMs = 30000;
  DWORD dwReceiveMs = 30000;
};

class CInternetRequest : public CInternetObject {
 public:
  explicit CInternetRequest(const SInternetSettings& settings);
  ~CInternetRequest() override;

  // Starts the GET and waits for the final response's headers. ERROR_SUCCESS or the error.
  DWORD Open(const std::string& strUrl, const std::vector<std::string>& headers);
  // Up to cbToRead body bytes into pBuffer; *pcbRead is 0 at the end of the body.
  DWORD Read(BYTE* pBuffer, size_t cbToRead, size_t* pcbRead);
  // One of the time-out options (false for any other option).
  bool SetTimeout(DWORD dwOption, DWORD dwMilliseconds);
  void Cancel() override;

 private:
  using Clock = std::chrono::steady_clock;
  enum class EPhase { Connecting, Sending, Receiving };

  // Body bytes held beyond the reader's buffer before the transfer is paused.
  static constexpr size_t kHoldLimit = 64 * 1024;

  static size_t OnBody(char* pData, size_t cbItem, size_t nItems, void* pThis);
  static size_t OnHeader(char* pData, size_t cbItem, size_t nItems, void* pThis);
  static int OnSocket(void* pThis, curl_socket_t socket, curlsocktype purpose);
  static int OnPrereq(void* pThis, char* pszConnIp, char* pszLocalIp, int nConnPort,
                      int nLocalPort);
  static int OnDebug(CURL* pEasy, curl_infotype type, char* pData, size_t cbData, void* pThis);

  bool Configure(const std::string& strUrl, const std::vector<std::string>& headers);
  bool HeadersArrived() const { return m_bHeaders; }
  bool BufferFilled() const { return m_cbRoom == 0; }
  // Drives the transfer until (this->*pGoal)() holds or the transfer has ended; an error when
  // it failed, timed out or was cancelled first.
  DWORD Pump(bool (CInternetRequest::*pGoal)() const);
  void CollectResult();
  // Milliseconds until the next time-out (capped), 0 with *pdwError set when one has passed.
  int TimeLeft(Clock::time_point now, DWORD* pdwError) const;

  CURL* m_pEasy = nullptr;
  curl_slist* m_pHeaders = nullptr;
  bool m_bInMulti = false;

  DWORD m_dwConnectMs;
  std::atomic<DWORD> m_dwSendMs;
  std::atomic<DWORD> m_dwReceiveMs;
  std::string m_strAgent;
  bool m_bDirect;
  CURLM* const m_pMulti;

  std::atomic<bool> m_bCancelled{false};
  Clock::time_point m_lastActivity;
  EPhase m_phase = EPhase::Connecting;

  bool m_bSecureStart = false;  // the caller's address is https
  std::string m_strLocation;    // the Location the current header block names, if any
  std::string m_strRedirect;    // where the latest redirect led
  bool m_bRedirected = false;   // a redirect has been followed
  bool m_bHeaders = false;     // the final response's headers are in
  bool m_bFinished = false;    // libcurl is done with the transfer
  CURLcode m_result = CURLE_OK;
  DWORD m_dwFailure = ERROR_SUCCESS;  // once set, every later call reports it

  BYTE* m_pOut = nullptr;  // the reader's buffer while a read waits
  size_t m_cbRoom = 0;
  std::string m_held;  // body bytes that arrived beyond the reader's buffer
  size_t m_nHeldStart = 0;
  bool m_bPaused = false;
};

// The ERROR_INTERNET_* code for a failed transfer.
DWORD InternetErrorFromCurl(CURLcode result);
