#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "support/WideText.h"

namespace {

// Bypasses any proxy of the environment for the test servers; libcurl reads it per request.
void BypassProxiesForLocalHost() {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  setenv("NO_PROXY", "127.0.0.1,localhost", 1);
}

// A TCP socket bound to 127.0.0.1 on a port the system picks; -1 on failure.
int BindLocal(int* pnPort) {
  int nSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (nSocket < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t nLength = sizeof(address);
  if (bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) != 0) {
    close(nSocket);
    return -1;
  }
  *pnPort = ntohs(address.sin_port);
  return nSocket;
}

std::wstring Widen(const std::string& strAscii) { return testtext::Wide(strAscii); }

}  // namespace

std::wstring LocalUrl(int nPort, const std::string& strPathAndQuery, bool bTls) {
  return Widen(std::string(bTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(nPort) +
               strPathAndQuery);
}

// --- CTestHttpServer ----------------------------------------------------------------------------

CTestHttpServer::CTestHttpServer() : m_pServer(std::make_unique<httplib::Server>()) {}

CTestHttpServer::CTestHttpServer(const std::string& strCertPath, const std::string& strKeyPath)
    : m_pServer(std::make_unique<httplib::SSLServer>(strCertPath.c_str(), strKeyPath.c_str())),
      m_bTls(true) {}

CTestHttpServer::~CTestHttpServer() {
  m_pServer->stop();
  if (m_thread.joinable()) m_thread.join();
}

void CTestHttpServer::Get(const std::string& strPattern, httplib::Server::Handler handler) {
  m_pServer->Get(strPattern, std::move(handler));
}

void CTestHttpServer::Serve(const std::string& strPath, const std::string& strBody, int nStatus,
                            const std::string& strContentType) {
  Get(strPath, [=](const httplib::Request&, httplib::Response& response) {
    response.status = nStatus;
    response.set_content(strBody, strContentType.c_str());
  });
}

bool CTestHttpServer::Start() {
  if (!m_pServer->is_valid()) return false;  // an https server whose files did not load
  BypassProxiesForLocalHost();
  m_pServer->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.push_back({request.method, request.path, request.target, request.headers});
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // A client that keeps its connection open (a web view does) would hold stop() for the
  // whole keep-alive time of 5 s: one second is enough between a test's requests.
  m_pServer->set_keep_alive_timeout(1);
  m_nPort = m_pServer->bind_to_any_port("127.0.0.1");
  if (m_nPort <= 0) return false;
  m_thread = std::thread([this] { m_pServer->listen_after_bind(); });
  // stop() only takes effect on a running server, so the destructor must not come first.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!m_pServer->is_running()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::wstring CTestHttpServer::Url(const std::string& strPathAndQuery) const {
  return LocalUrl(m_nPort, strPathAndQuery, m_bTls);
}

size_t CTestHttpServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests.size();
}

std::vector<SRecordedRequest> CTestHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

// --- CSilentServer ------------------------------------------------------------------------------

CSilentServer::CSilentServer(const std::string& strFirst, std::chrono::milliseconds holdFor)
    : m_strFirst(strFirst), m_holdFor(holdFor) {
  BypassProxiesForLocalHost();
  int nPort = -1;
  m_nListen = BindLocal(&nPort);
  if (m_nListen < 0) return;
  if (listen(m_nListen, 16) != 0) {
    close(m_nListen);
    m_nListen = -1;
    return;
  }
  m_nPort = nPort;
  m_thread = std::thread([this] { AcceptLoop(); });
}

CSilentServer::~CSilentServer() {
  m_bStop = true;
  if (m_nListen >= 0) shutdown(m_nListen, SHUT_RDWR);
  if (m_thread.joinable()) m_thread.join();
  if (m_nListen >= 0) close(m_nListen);
  for (const SConnection& connection : m_connections) close(connection.nSocket);
}

void CSilentServer::AcceptLoop() {
  while (!m_bStop) {
    pollfd listening{m_nListen, POLLIN, 0};
    int nReady = poll(&listening, 1, 20);
    if (nReady < 0 && errno != EINTR) return;
    auto now = std::chrono::steady_clock::now();
    if (m_holdFor.count() > 0) {
      std::erase_if(m_connections, [now](const SConnection& connection) {
        if (now < connection.hangUpAt) return false;
        close(connection.nSocket);
        return true;
      });
    }
    if (nReady <= 0) continue;
    int nConnection = accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (nConnection < 0) return;  // shut down
    if (!m_strFirst.empty()) {
      ssize_t nSent = send(nConnection, m_strFirst.data(), m_strFirst.size(), MSG_NOSIGNAL);
      (void)nSent;  // a client that is gone already changes nothing here
    }
    m_connections.push_back({nConnection, now + m_holdFor});
    ++m_nAccepted;
  }
}

std::wstring CSilentServer::Url(const std::string& strPathAndQuery) const {
  return LocalUrl(m_nPort, strPathAndQuery);
}

int UnusedPort() {
  int nPort = -1;
  int nSocket = BindLocal(&nPort);
  if (nSocket < 0) return -1;
  close(nSocket);  // bound but never listening: the port is free and refuses connections
  return nPort;
}

// --- Certificates -------------------------------------------------------------------------------

namespace {

bool AddExtension(X509* pCert, int nNid, const char* pszValue) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, pCert, pCert, nullptr, nullptr, 0);
  X509_EXTENSION* pExtension = X509V3_EXT_conf_nid(nullptr, &context, nNid, pszValue);
  if (!pExtension) return false;
  bool bAdded = X509_add_ext(pCert, pExtension, -1) == 1;
  X509_EXTENSION_free(pExtension);
  return bAdded;
}

template <class T, void (*Free)(T*)>
struct SFree {
  void operator()(T* p) const { Free(p); }
};

}  // namespace

bool WriteSelfSignedCertificate(const std::string& strFolder, std::string* pstrCertPath,
                                std::string* pstrKeyPath) {
  std::unique_ptr<EVP_PKEY, SFree<EVP_PKEY, EVP_PKEY_free>> pKey(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, SFree<X509, X509_free>> pCert(X509_new());
  if (!pKey || !pCert) return false;
  X509* c = pCert.get();
  bool bOk = X509_set_version(c, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(c), 1) == 1 &&
             X509_gmtime_adj(X509_getm_notBefore(c), -3600) &&
             X509_gmtime_adj(X509_getm_notAfter(c), 86400) && X509_set_pubkey(c, pKey.get()) == 1;
  X509_NAME* pName = X509_get_subject_name(c);
  bOk = bOk &&
        X509_NAME_add_entry_by_txt(pName, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                                   0) == 1 &&
        X509_set_issuer_name(c, pName) == 1 &&
        AddExtension(c, NID_basic_constraints, "critical,CA:TRUE") &&
        AddExtension(c, NID_subject_alt_name, "IP:127.0.0.1") &&
        X509_sign(c, pKey.get(), EVP_sha256()) > 0;
  if (!bOk) return false;

  *pstrCertPath = strFolder + "/cert.pem";
  *pstrKeyPath = strFolder + "/key.pem";
  FILE* pCertFile = std::fopen(pstrCertPath->c_str(), "w");
  if (!pCertFile) return false;
  bOk = PEM_write_X509(pCertFile, c) == 1;
  bOk = std::fclose(pCertFile) == 0 && bOk;
  FILE* pKeyFile = std::fopen(pstrKeyPath->c_str(), "w");
  if (!pKeyFile) return false;
  bOk =
      PEM_write_PrivateKey(pKeyFile, pKey.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1 && bOk;
  bOk = std::fclose(pKeyFile) == 0 && bOk;
  return bOk;
}
