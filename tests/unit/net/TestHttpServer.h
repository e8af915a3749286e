// Servers for the online-service tests, all on 127.0.0.1 with a port the system picked:
//   CTestHttpServer   cpp-httplib over http or https, recording every request it receives;
//   CSilentServer     accepts connections, may send a fixed prefix, then never says more;
//   UnusedPort()      a port nothing listens on, so connecting is refused at once.
// Requests from the code under test must reach these servers directly, so starting a server
// sets no_proxy for 127.0.0.1 and localhost.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SRecordedRequest {
  std::string strMethod;
  std::string strPath;    // without the query
  std::string strTarget;  // as sent: path and query, still percent-encoded
  httplib::Headers headers;
};

class CTestHttpServer {
 public:
  // Plain http.
  CTestHttpServer();
  // https with the certificate and key in these PEM files.
  CTestHttpServer(const std::string& strCertPath, const std::string& strKeyPath);
  // Stops listening and waits for the handlers to return.
  ~CTestHttpServer();
  CTestHttpServer(const CTestHttpServer&) = delete;
  CTestHttpServer& operator=(const CTestHttpServer&) = delete;

  // Handlers are registered before Start.
  void Get(const std::string& strPattern, httplib::Server::Handler handler);
  // A fixed answer for one path.
  void Serve(const std::string& strPath, const std::string& strBody, int nStatus = 200,
             const std::string& strContentType = "text/plain");
  // Binds, starts serving and returns once requests are being accepted. False if it cannot.
  bool Start();

  int Port() const { return m_nPort; }
  // "http://127.0.0.1:<port>" (or https) followed by strPathAndQuery, as the client code wants it.
  std::wstring Url(const std::string& strPathAndQuery) const;

  size_t RequestCount() const;
  std::vector<SRecordedRequest> Requests() const;

 private:
  std::unique_ptr<httplib::Server> m_pServer;
  bool m_bTls = false;
  int m_nPort = -1;
  std::thread m_thread;
  mutable std::mutex m_mutex;
  std::vector<SRecordedRequest> m_requests;
};

class CSilentServer {
 public:
  // Every accepted connection is sent strFirst (nothing when empty) and then held open,
  // unread, until the server goes, or until holdFor has passed when that is not zero. A test
  // of a time-out gives a hold far longer than the time-out: should the time-out not work, the
  // call ends with the server hanging up, which shows as the wrong error instead of a hang.
  explicit CSilentServer(const std::string& strFirst = std::string(),
                         std::chrono::milliseconds holdFor = std::chrono::milliseconds(0));
  ~CSilentServer();
  CSilentServer(const CSilentServer&) = delete;
  CSilentServer& operator=(const CSilentServer&) = delete;

  bool IsListening() const { return m_nPort > 0; }
  std::wstring Url(const std::string& strPathAndQuery) const;
  int AcceptedCount() const { return m_nAccepted; }

 private:
  void AcceptLoop();

  struct SConnection {
    int nSocket;
    std::chrono::steady_clock::time_point hangUpAt;
  };

  std::string m_strFirst;
  std::chrono::milliseconds m_holdFor;
  int m_nListen = -1;
  int m_nPort = -1;
  std::atomic<int> m_nAccepted{0};
  std::atomic<bool> m_bStop{false};
  std::vector<SConnection> m_connections;  // the accept thread's
  std::thread m_thread;
};

// A port on 127.0.0.1 that nothing listens on (bound once, then released).
int UnusedPort();

// "http://127.0.0.1:<port>" followed by strPathAndQuery.
std::wstring LocalUrl(int nPort, const std::string& strPathAndQuery, bool bTls = false);

// Writes a fresh self-signed certificate for 127.0.0.1 and its private key as PEM files into
// strFolder (cert.pem, key.pem). The certificate is valid in every respect except that nobody
// trusts it, so a client refusing it proves that it checks the issuer.
bool WriteSelfSignedCertificate(const std::string& strFolder, std::string* pstrCertPath,
                                std::string* pstrKeyPath);
