// The Internet calls of the win32 layer, against servers on 127.0.0.1: what HttpGet builds on,
// and what it does not exercise itself (reads in pieces, time-outs, proxies, cancelling).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "TestHttpServer.h"
#include "support/WideText.h"
#include "win32/kernel.h"
#include "win32/wininet.h"

namespace {

constexpr size_t kMiB = 1048576;
// When silent servers give up, far beyond any time-out a test sets: a time-out that does not
// work shows as the wrong error instead of a hang.
constexpr std::chrono::milliseconds kHangUpAfter(10000);

// Closes the handle when the test is done with it.
class CInternetHandle {
 public:
  explicit CInternetHandle(HINTERNET hInternet = nullptr) : m_hInternet(hInternet) {}
  ~CInternetHandle() {
    if (m_hInternet) InternetCloseHandle(m_hInternet);
  }
  CInternetHandle(const CInternetHandle&) = delete;
  CInternetHandle& operator=(const CInternetHandle&) = delete;
  HINTERNET Get() const { return m_hInternet; }
  explicit operator bool() const { return m_hInternet != nullptr; }

 private:
  HINTERNET m_hInternet;
};

bool SetMs(HINTERNET hInternet, DWORD dwOption, DWORD dwMilliseconds) {
  return InternetSetOptionW(hInternet, dwOption, &dwMilliseconds, sizeof(dwMilliseconds)) == TRUE;
}

HINTERNET OpenUrl(HINTERNET hRoot, const std::wstring& strUrl) {
  return InternetOpenUrlW(hRoot, strUrl.c_str(), nullptr, 0, INTERNET_FLAG_NO_CACHE_WRITE, 0);
}

std::string Pattern(size_t cbSize) {
  std::string strBody(cbSize, '\0');
  for (size_t i = 0; i < cbSize; ++i) strBody[i] = static_cast<char>(1 + i % 251);
  return strBody;
}

// Sets or removes environment variables for one test and puts the old values back.
class CEnvironment {
 public:
  ~CEnvironment() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  void Set(const std::string& strName, const char* pszValue) {
    const char* pszOld = getenv(strName.c_str());
    m_saved.emplace_back(strName, pszOld ? std::optional<std::string>(pszOld) : std::nullopt);
    if (pszValue)
      setenv(strName.c_str(), pszValue, 1);
    else
      unsetenv(strName.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(InternetReadFile, FillsEveryBufferUntilTheBodyEnds) {
  const std::string strBody = Pattern(200 * 1024 + 3);
  CTestHttpServer server;
  // Pieces of 7,000 bytes, so that reads and network chunks never line up.
  server.Get("/body", [&strBody](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "application/octet-stream", [&strBody](size_t nOffset, httplib::DataSink& sink) {
          size_t cb = std::min<size_t>(7000, strBody.size() - nOffset);
          if (cb == 0) {
            sink.done();
            return true;
          }
          return sink.write(strBody.data() + nOffset, cb);
        });
  });
  ASSERT_TRUE(server.Start());
  CInternetHandle root(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  ASSERT_TRUE(root);

  for (DWORD cbPiece : {1u, 1000u, 16384u, 65537u, 1048576u}) {
    SCOPED_TRACE("reads of " + std::to_string(cbPiece));
    CInternetHandle request(OpenUrl(root.Get(), server.Url("/body")));
    ASSERT_TRUE(request);
    std::string strGot;
    std::string buffer(cbPiece, '\0');
    for (;;) {
      DWORD cbRead = 12345;
      ASSERT_TRUE(InternetReadFile(request.Get(), buffer.data(), cbPiece, &cbRead));
      ASSERT_LE(cbRead, cbPiece);
      strGot.append(buffer.data(), cbRead);
      if (cbRead < cbPiece) break;  // short only at the end of the body
    }
    EXPECT_EQ(strGot.size(), strBody.size());
    EXPECT_TRUE(strGot == strBody);
    DWORD cbRead = 12345;
    EXPECT_TRUE(InternetReadFile(request.Get(), buffer.data(), cbPiece, &cbRead));
    EXPECT_EQ(cbRead, 0u);
  }
}

TEST(InternetReadFile, LeavesTheUnreadRestOfAHugeBodyOnTheServer) {
  constexpr size_t kHuge = 64 * kMiB;
  std::atomic<size_t> cbSent{0};
  CTestHttpServer server;
  server.Get("/huge", [&cbSent](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        kHuge, "application/octet-stream",
        [&cbSent](size_t nOffset, size_t cbLength, httplib::DataSink& sink) {
          static const std::string kPiece(64 * 1024, 'z');
          size_t cb = std::min(cbLength, kPiece.size());
          if (!sink.write(kPiece.data(), cb)) return false;
          cbSent = nOffset + cb;
          return true;
        });
  });
  ASSERT_TRUE(server.Start());
  CInternetHandle root(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  CInternetHandle request(OpenUrl(root.Get(), server.Url("/huge")));
  ASSERT_TRUE(request);
  std::string buffer(kMiB, '\0');
  DWORD cbRead = 0;
  ASSERT_TRUE(InternetReadFile(request.Get(), buffer.data(), kMiB, &cbRead));
  EXPECT_EQ(cbRead, kMiB);
  // Nobody reads now; whatever is still flowing would show up here.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The socket buffers on both sides take a few MiB; a download of the whole body takes all 64.
  EXPECT_LT(cbSent.load(), kHuge / 2);
}

TEST(InternetOpenUrlW, ReturnsOnceTheHeadersAreInWithoutWaitingForTheBody) {
  CSilentServer server("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", kHangUpAfter);
  CInternetHandle root(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  ASSERT_TRUE(SetMs(root.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, 0));
  CInternetHandle request(OpenUrl(root.Get(), server.Url("/")));
  ASSERT_TRUE(request);
  // Set on the request itself, the receive time-out now ends the wait for the body.
  ASSERT_TRUE(SetMs(request.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, 200));
  char buffer[16];
  DWORD cbRead = 0;
  EXPECT_FALSE(InternetReadFile(request.Get(), buffer, sizeof(buffer), &cbRead));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
}

TEST(InternetTimeOuts, EndACallThatWaitsOnASilentOrSlowServer) {
  struct SCase {
    const char* pszName;
    const char* pszFirst;  // what the silent server sends
    bool bFailsOpening;
  };
  const SCase cases[] = {
      {"no answer", "", true},
      {"body stops", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\nab", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    CSilentServer silent(c.pszFirst, kHangUpAfter);
    CInternetHandle root(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    ASSERT_TRUE(SetMs(root.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, 200));
    CInternetHandle request(OpenUrl(root.Get(), silent.Url("/")));
    if (c.bFailsOpening) {
      EXPECT_FALSE(request);
    } else {
      ASSERT_TRUE(request);
      std::string buffer(4096, '\0');
      DWORD cbRead = 0;
      EXPECT_FALSE(InternetReadFile(request.Get(), buffer.data(), 4096, &cbRead));
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
  }
}

TEST(InternetOpenUrlW, ReportsWhyNoResponseCame) {
  CTestHttpServer server;
  server.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/loop");
  });
  server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("ftp://127.0.0.1/file");
  });
  ASSERT_TRUE(server.Start());
  CSilentServer notHttp("SSH-2.0-OpenSSH_9.2\r\n\r\n");
  struct SCase {
    const char* pszName;
    std::wstring strUrl;
    DWORD dwError;
  };
  const SCase cases[] = {
      {"refused", LocalUrl(UnusedPort(), "/"), ERROR_INTERNET_CANNOT_CONNECT},
      {"not http", L"ftp://127.0.0.1/file", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {"no host", L"http://", ERROR_INTERNET_INVALID_URL},
      {"endless redirects", server.Url("/loop"), ERROR_HTTP_REDIRECT_FAILED},
      {"redirect off http", server.Url("/to-ftp"), ERROR_HTTP_REDIRECT_FAILED},
      {"answer is not HTTP", notHttp.Url("/"), ERROR_HTTP_INVALID_SERVER_RESPONSE},
  };
  CInternetHandle root(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  ASSERT_TRUE(SetMs(root.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, 5000));
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    CInternetHandle request(OpenUrl(root.Get(), c.strUrl));
    EXPECT_FALSE(request);
    EXPECT_EQ(GetLastError(), c.dwError);
  }
}

// An https server on 127.0.0.1 with a fresh self-signed certificate, which nobody trusts
// unless told to; the certificate's files go with it.
struct SUntrustedServer {
  SUntrustedServer() {
    strFolder = std::string(testing::TempDir()) + "zq-cert-XXXXXX";
    if (!mkdtemp(strFolder.data())) return;
    if (!WriteSelfSignedCertificate(strFolder, &strCert, &strKey)) return;
    pServer = std::make_unique<CTestHttpServer>(strCert, strKey);
    pServer->Serve("/", "secret");
    bStarted = pServer->Start();
  }
  ~SUntrustedServer() {
    pServer.reset();
    std::remove(strCert.c_str());
    std::remove(strKey.c_str());
    rmdir(strFolder.c_str());
  }
  std::string strFolder, strCert, strKey;
  std::unique_ptr<CTestHttpServer> pServer;
  bool bStarted = false;
};

TEST(InternetOpenUrlW, ReportsACertificateTheSystemDoesNotTrust) {
  SUntrustedServer tls;
  ASSERT_TRUE(tls.bStarted);
  CInternetHandle root(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  CInternetHandle request(OpenUrl(root.Get(), tls.pServer->Url("/")));
  EXPECT_FALSE(request);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_SEC_INVALID_CERT));
}

TEST(InternetOpenUrlW, TrustsTheStoreThatSslCertFileNamesInsteadOfTheSystems) {
  SUntrustedServer tls;
  ASSERT_TRUE(tls.bStarted);
  const std::string strFolder = tls.strFolder;
  CInternetHandle root(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  {
    CEnvironment environment;
    environment.Set("SSL_CERT_FILE", tls.strCert.c_str());
    CInternetHandle request(OpenUrl(root.Get(), tls.pServer->Url("/")));
    ASSERT_TRUE(request) << GetLastError();
    char buffer[16] = {};
    DWORD cbRead = 0;
    EXPECT_TRUE(InternetReadFile(request.Get(), buffer, sizeof(buffer), &cbRead));
    EXPECT_EQ(std::string(buffer, cbRead), "secret");
  }
  {
    // A store of someone else's certificates trusts this server no more than the system does.
    std::string strOtherCert, strOtherKey;
    const std::string strOther = strFolder + "/other";
    ASSERT_EQ(mkdir(strOther.c_str(), 0700), 0);
    ASSERT_TRUE(WriteSelfSignedCertificate(strOther, &strOtherCert, &strOtherKey));
    CEnvironment environment;
    environment.Set("SSL_CERT_FILE", strOtherCert.c_str());
    CInternetHandle request(OpenUrl(root.Get(), tls.pServer->Url("/")));
    EXPECT_FALSE(request);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_SEC_INVALID_CERT));
    std::remove(strOtherCert.c_str());
    std::remove(strOtherKey.c_str());
    rmdir(strOther.c_str());
  }
}

TEST(InternetOpenUrlW, SendsTheAgentTheHeadersAndAnEncodedUrl) {
  CTestHttpServer server;
  server.Serve("/echo", "ok");
  ASSERT_TRUE(server.Start());
  {
    CInternetHandle root(
        InternetOpenW(L"ZQTest/1.0", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    std::wstring strUrl = server.Url("/echo?name=") + L"\u4E2D \u6587";
    CInternetHandle request(InternetOpenUrlW(root.Get(), strUrl.c_str(),
                                             L"X-One: 1\r\nX-Two: two words\r\n",
                                             static_cast<DWORD>(-1), 0, 0));
    ASSERT_TRUE(request);
  }
  {
    // No agent, and a header text cut by its length.
    CInternetHandle root(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    const wchar_t kHeaders[] = L"X-Three: 3\r\nX-Cut: no";
    CInternetHandle request(InternetOpenUrlW(root.Get(), server.Url("/echo").c_str(), kHeaders,
                                             static_cast<DWORD>(wcslen(L"X-Three: 3")), 0, 0));
    ASSERT_TRUE(request);
  }
  std::vector<SRecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].strTarget, "/echo?name=%E4%B8%AD%20%E6%96%87");
  EXPECT_EQ(requests[0].headers.find("User-Agent")->second, "ZQTest/1.0");
  EXPECT_EQ(requests[0].headers.find("X-One")->second, "1");
  EXPECT_EQ(requests[0].headers.find("X-Two")->second, "two words");
  EXPECT_EQ(requests[1].headers.count("User-Agent"), 0u);
  EXPECT_EQ(requests[1].headers.find("X-Three")->second, "3");
  EXPECT_EQ(requests[1].headers.count("X-Cut"), 0u);
}

TEST(InternetOpenW, PreconfiguredUsesTheEnvironmentsProxyAndDirectNever) {
  CTestHttpServer proxy;
  proxy.Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("from the proxy", "text/plain");
  });
  ASSERT_TRUE(proxy.Start());
  // The target refuses connections: only a request that went to the proxy gets an answer.
  std::wstring strTarget = LocalUrl(UnusedPort(), "/config");
  CEnvironment environment;  // after Start, which sets no_proxy for the test servers
  environment.Set("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str());
  environment.Set("no_proxy", nullptr);
  environment.Set("NO_PROXY", nullptr);

  CInternetHandle preconfig(
      InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  CInternetHandle viaProxy(OpenUrl(preconfig.Get(), strTarget));
  ASSERT_TRUE(viaProxy);
  char buffer[64] = {};
  DWORD cbRead = 0;
  ASSERT_TRUE(InternetReadFile(viaProxy.Get(), buffer, sizeof(buffer), &cbRead));
  EXPECT_EQ(std::string(buffer, cbRead), "from the proxy");
  ASSERT_EQ(proxy.RequestCount(), 1u);
  EXPECT_EQ(proxy.Requests()[0].strTarget, testtext::Utf8(strTarget));

  CInternetHandle direct(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  CInternetHandle notViaProxy(OpenUrl(direct.Get(), strTarget));
  EXPECT_FALSE(notViaProxy);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
  EXPECT_EQ(proxy.RequestCount(), 1u);
}

TEST(InternetCloseHandle, EndsAReadBlockedInAnotherThread) {
  CSilentServer server("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", kHangUpAfter);
  HINTERNET hRoot = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  ASSERT_TRUE(SetMs(hRoot, INTERNET_OPTION_RECEIVE_TIMEOUT, 0));  // only the close is to end it
  HINTERNET hRequest = OpenUrl(hRoot, server.Url("/"));
  ASSERT_NE(hRequest, nullptr);
  std::atomic<bool> bReading{false};
  BOOL bRead = TRUE;
  DWORD dwError = 0;
  std::thread reader([&] {
    char buffer[16];
    DWORD cbRead = 0;
    bReading = true;
    bRead = InternetReadFile(hRequest, buffer, sizeof(buffer), &cbRead);
    dwError = GetLastError();
  });
  while (!bReading) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into the wait
  EXPECT_TRUE(InternetCloseHandle(hRequest));
  reader.join();
  EXPECT_FALSE(bRead);
  EXPECT_EQ(dwError, static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
  EXPECT_TRUE(InternetCloseHandle(hRoot));
}

// What a caller that bounds a whole request relies on, the time-outs bounding only silence:
// closing the root ends an open still waiting on it.
TEST(InternetCloseHandle, EndsAnOpenWaitingOnTheRootInAnotherThread) {
  CSilentServer server("", kHangUpAfter);
  HINTERNET hRoot = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  ASSERT_TRUE(SetMs(hRoot, INTERNET_OPTION_RECEIVE_TIMEOUT, 0));  // only the close is to end it
  HINTERNET hRequest = nullptr;
  DWORD dwError = 0;
  std::thread opener([&] {
    hRequest = OpenUrl(hRoot, server.Url("/"));
    dwError = GetLastError();
  });
  // Connected: the open is past its checks and waits for an answer that never comes.
  while (server.AcceptedCount() == 0) std::this_thread::yield();
  EXPECT_TRUE(InternetCloseHandle(hRoot));
  opener.join();
  EXPECT_EQ(hRequest, nullptr);
  EXPECT_EQ(dwError, static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
}

TEST(InternetCalls, RefuseWhatTheyDoNotDo) {
  CTestHttpServer server;
  server.Serve("/", "ok");
  ASSERT_TRUE(server.Start());
  CInternetHandle root(InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  HINTERNET hClosed = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  ASSERT_TRUE(InternetCloseHandle(hClosed));
  const std::wstring strUrl = server.Url("/");
  constexpr DWORD kIgnoreCertName = 0x00001000;  // Windows' "accept a certificate for any name"
  struct SCase {
    const char* pszName;
    std::function<bool()> call;  // true when the call succeeded
    DWORD dwError;
  };
  const SCase cases[] = {
      {"a named proxy",
       [] {
         return CInternetHandle(InternetOpenW(nullptr, 3, L"proxy:8080", nullptr, 0)).Get() !=
                nullptr;
       },
       ERROR_INVALID_PARAMETER},
      {"an unknown option",
       [&] {
         DWORD dwMs = 1000;
         return InternetSetOptionW(root.Get(), 99, &dwMs, sizeof(dwMs)) == TRUE;
       },
       ERROR_INTERNET_INVALID_OPTION},
      {"an option of the wrong size",
       [&] {
         DWORD dwMs = 1000;
         return InternetSetOptionW(root.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &dwMs, 2) == TRUE;
       },
       ERROR_INTERNET_BAD_OPTION_LENGTH},
      {"a flag loosening certificate checks",
       [&] {
         return CInternetHandle(
                    InternetOpenUrlW(root.Get(), strUrl.c_str(), nullptr, 0, kIgnoreCertName, 0))
                    .Get() != nullptr;
       },
       ERROR_INVALID_PARAMETER},
      {"reading a root",
       [&] {
         char buffer[4];
         DWORD cbRead = 0;
         return InternetReadFile(root.Get(), buffer, sizeof(buffer), &cbRead) == TRUE;
       },
       ERROR_INTERNET_INCORRECT_HANDLE_TYPE},
      {"a closed handle", [&] { return InternetCloseHandle(hClosed) == TRUE; },
       ERROR_INVALID_HANDLE},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), c.dwError);
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
