// Redirects between schemes, against an https server and an http server on 127.0.0.1: an
// https address is never followed to plain http, where whoever sits on the way would be
// asked instead and its answer taken for the secure server's; every other redirect is.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "TestHttpServer.h"
#include "net/HttpGet.h"
#include "support/CaseName.h"
#include "support/ScratchFolder.h"
#include "win32/kernel.h"
#include "win32/wininet.h"

namespace {

struct SRedirectCase {
  const char* name;
  bool bSecureStart;    // the request starts at the https server, else at the http one
  const char* pszPath;  // where it starts there
  DWORD dwError;        // ERROR_SUCCESS: the redirect is followed to a page
  const char* pszBody;  // the page's body then
};

void PrintTo(const SRedirectCase& c, std::ostream* pOut) { *pOut << c.name; }

// Each server answers the same paths: "/page" with its own scheme's name, and redirects from
// the others.
const SRedirectCase kCases[] = {
    {"HttpsToHttpIsRefused", true, "/to-http", ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR, ""},
    {"HttpsToHttpInCapitalsIsRefused", true, "/to-HTTP", ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR, ""},
    {"HttpsToHttpAtTheSecondHopIsRefused", true, "/via-https-to-http", ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR, ""},
    {"HttpsToHttpsIsFollowed", true, "/to-https", ERROR_SUCCESS, "https page"},
    {"HttpsToARelativeAddressIsFollowed", true, "/relative", ERROR_SUCCESS, "https page"},
    {"HttpToHttpIsFollowed", false, "/to-http", ERROR_SUCCESS, "http page"},
    {"HttpToHttpsIsFollowed", false, "/to-https", ERROR_SUCCESS, "https page"},
    {"HttpToARelativeAddressIsFollowed", false, "/relative", ERROR_SUCCESS, "http page"},
};

// Both servers for the whole table, the https one trusted through $SSL_CERT_FILE.
class RedirectScheme : public testing::TestWithParam<SRedirectCase> {
 protected:
  static void SetUpTestSuite() {
    s_pFolder = std::make_unique<CScratchFolder>();
    std::string strCert, strKey;
    if (!s_pFolder->Valid() || !WriteSelfSignedCertificate(s_pFolder->Path().string(), &strCert, &strKey)) return;
    if (const char* pszOld = std::getenv("SSL_CERT_FILE")) s_savedCertFile = pszOld;
    setenv("SSL_CERT_FILE", strCert.c_str(), 1);
    s_pHttps = std::make_unique<CTestHttpServer>(strCert, strKey);
    s_pHttp = std::make_unique<CTestHttpServer>();
    Answer(*s_pHttps, "https page");
    Answer(*s_pHttp, "http page");
    s_bStarted = s_pHttps->Start() && s_pHttp->Start();
  }
  static void TearDownTestSuite() {
    s_pHttps.reset();
    s_pHttp.reset();
    if (s_savedCertFile)
      setenv("SSL_CERT_FILE", s_savedCertFile->c_str(), 1);
    else
      unsetenv("SSL_CERT_FILE");
    s_pFolder.reset();
  }
  void SetUp() override { ASSERT_TRUE(s_bStarted); }

  static void Answer(CTestHttpServer& server, const std::string& strBody) {
    server.Serve("/page", strBody);
    auto RedirectTo = [&server](const std::string& strPath, std::string (*pTarget)()) {
      server.Get(strPath, [pTarget](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(pTarget());
      });
    };
    RedirectTo("/to-http", [] { return "http://127.0.0.1:" + std::to_string(s_pHttp->Port()) + "/page"; });
    RedirectTo("/to-HTTP", [] { return "HTTP://127.0.0.1:" + std::to_string(s_pHttp->Port()) + "/page"; });
    RedirectTo("/to-https", [] { return "https://127.0.0.1:" + std::to_string(s_pHttps->Port()) + "/page"; });
    RedirectTo("/via-https-to-http",
               [] { return "https://127.0.0.1:" + std::to_string(s_pHttps->Port()) + "/to-http"; });
    RedirectTo("/relative", [] { return std::string("/page"); });
  }
  static size_t PlainPageRequests() {
    size_t nCount = 0;
    for (const SRecordedRequest& request : s_pHttp->Requests()) nCount += request.strPath == "/page";
    return nCount;
  }
  static std::wstring StartUrl(const SRedirectCase& c) {
    return (c.bSecureStart ? s_pHttps : s_pHttp)->Url(c.pszPath);
  }

  static inline std::unique_ptr<CScratchFolder> s_pFolder;
  static inline std::optional<std::string> s_savedCertFile;
  static inline std::unique_ptr<CTestHttpServer> s_pHttps;
  static inline std::unique_ptr<CTestHttpServer> s_pHttp;
  static inline bool s_bStarted = false;
};

TEST_P(RedirectScheme, InternetOpenUrlFollowsOrRefuses) {
  const SRedirectCase& c = GetParam();
  const size_t nPlainBefore = PlainPageRequests();
  HINTERNET hRoot = InternetOpenW(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  ASSERT_NE(hRoot, nullptr);
  HINTERNET hRequest = InternetOpenUrlW(hRoot, StartUrl(c).c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  const DWORD dwError = hRequest ? ERROR_SUCCESS : GetLastError();
  std::string strBody;
  if (hRequest) {
    char buffer[64] = {};
    DWORD cbRead = 0;
    EXPECT_TRUE(InternetReadFile(hRequest, buffer, sizeof(buffer), &cbRead));
    strBody.assign(buffer, cbRead);
    InternetCloseHandle(hRequest);
  }
  InternetCloseHandle(hRoot);
  EXPECT_EQ(dwError, c.dwError);
  EXPECT_EQ(strBody, c.pszBody);
  if (c.dwError != ERROR_SUCCESS) {
    EXPECT_EQ(PlainPageRequests(), nPlainBefore) << "the plain http server was asked";
  }
}

TEST_P(RedirectScheme, HttpGetGivesThePageOrNothing) {
  const SRedirectCase& c = GetParam();
  EXPECT_EQ(HttpGet(StartUrl(c).c_str()), c.pszBody);
}

INSTANTIATE_TEST_SUITE_P(Redirects, RedirectScheme, testing::ValuesIn(kCases), ByCaseName());

}  // namespace
