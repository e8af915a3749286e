#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TestHttpServer.h"
#include "net/HttpGet.h"
#include "support/ScratchFolder.h"
#include "support/WideText.h"

namespace {

constexpr size_t kMiB = 1048576;

// Bytes without a NUL whose value changes along a 251-byte cycle, so that a body cut or shifted
// at the wrong place does not compare equal.
std::string Pattern(size_t cbSize) {
  std::string strBody(cbSize, '\0');
  for (size_t i = 0; i < cbSize; ++i) strBody[i] = static_cast<char>(1 + i % 251);
  return strBody;
}

// Serves strBody in 8 KiB chunks, without a Content-Length.
void ServeChunked(CTestHttpServer& server, const std::string& strPath, std::string strBody) {
  server.Get(strPath, [strBody](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "application/octet-stream", [strBody](size_t nOffset, httplib::DataSink& sink) {
          size_t cbPiece = std::min<size_t>(8192, strBody.size() - nOffset);
          if (cbPiece == 0) {
            sink.done();
            return true;
          }
          return sink.write(strBody.data() + nOffset, cbPiece);
        });
  });
}

TEST(HttpGet, ReturnsTheBodyUpToItsFirstNulWhateverTheStatus) {
  struct SCase {
    const char* pszName;
    std::string strBody;
    int nStatus;
    std::string strExpected;
  };
  const SCase cases[] = {
      {"plain text", "hello, world", 200, "hello, world"},
      {"error page", "<h1>not here</h1>", 404, "<h1>not here</h1>"},
      {"server error", "try later", 503, "try later"},
      {"NUL inside", std::string("abc\0def", 7), 200, "abc"},
      {"NUL first", std::string("\0abc", 4), 200, ""},
      {"empty body", "", 200, ""},
      {"UTF-8 kept as bytes", "\xE4\xB8\xAD\xE6\x96\x87", 200, "\xE4\xB8\xAD\xE6\x96\x87"},
  };
  CTestHttpServer server;
  for (size_t i = 0; i < std::size(cases); ++i)
    server.Serve("/case" + std::to_string(i), cases[i].strBody, cases[i].nStatus);
  ASSERT_TRUE(server.Start());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].pszName);
    EXPECT_EQ(HttpGet(server.Url("/case" + std::to_string(i)).c_str()), cases[i].strExpected);
  }
}

TEST(HttpGet, DeliversAtMostTheFirstMebibyte) {
  struct SCase {
    size_t cbBody;
    bool bChunked;
  };
  const SCase cases[] = {
      {kMiB - 1, false},
      {kMiB, false},
      {kMiB + 1, false},
      {2 * kMiB, false},
      // Many small chunks: the one read must gather them all, not stop after the first.
      {2 * kMiB, true},
      {300 * 1024 + 7, true},
  };
  CTestHttpServer server;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string strPath = "/size" + std::to_string(i);
    if (cases[i].bChunked)
      ServeChunked(server, strPath, Pattern(cases[i].cbBody));
    else
      server.Serve(strPath, Pattern(cases[i].cbBody), 200, "application/octet-stream");
  }
  ASSERT_TRUE(server.Start());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("body of " + std::to_string(cases[i].cbBody) +
                 (cases[i].bChunked ? " bytes, chunked" : " bytes"));
    std::string strBody = HttpGet(server.Url("/size" + std::to_string(i)).c_str());
    std::string strExpected = Pattern(std::min(cases[i].cbBody, kMiB));
    EXPECT_EQ(strBody.size(), strExpected.size());
    EXPECT_TRUE(strBody == strExpected);
  }
}

TEST(HttpGet, AsksOnceWithAGetForTheUrlAsGiven) {
  CTestHttpServer server;
  server.Serve("/beat", "ok");
  ASSERT_TRUE(server.Start());
  EXPECT_EQ(HttpGet(server.Url("/beat?uid=1001&sign=ab%2Fc&v=1.0").c_str()), "ok");
  std::vector<SRecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].strMethod, "GET");
  EXPECT_EQ(requests[0].strTarget, "/beat?uid=1001&sign=ab%2Fc&v=1.0");
}

TEST(HttpGet, FollowsRedirectsToTheFinalBody) {
  CTestHttpServer other;
  other.Serve("/final", "arrived");
  ASSERT_TRUE(other.Start());
  std::wstring strFinal = other.Url("/final");
  CTestHttpServer server;
  server.Get("/old", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/moved", 301);
  });
  // To another host (port), as a service moving its configuration elsewhere would.
  server.Get("/moved", [&strFinal](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(testtext::Utf8(strFinal), 302);
  });
  ASSERT_TRUE(server.Start());
  EXPECT_EQ(HttpGet(server.Url("/old").c_str()), "arrived");
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(other.RequestCount(), 1u);
}

TEST(HttpGet, GivesEmptyForAUrlItCannotUse) {
  const std::wstring strFtp = LocalUrl(UnusedPort(), "/x").replace(0, 4, L"ftp");
  const LPCWSTR urls[] = {nullptr, L"", L"http://", strFtp.c_str()};
  for (LPCWSTR pszUrl : urls) {
    SCOPED_TRACE(pszUrl ? std::string(pszUrl, pszUrl + wcslen(pszUrl)) : std::string("NULL"));
    EXPECT_EQ(HttpGet(pszUrl), "");
  }
}

TEST(HttpGet, GivesEmptyWhenTheConnectionIsRefused) {
  int nPort = UnusedPort();
  ASSERT_GT(nPort, 0);
  EXPECT_EQ(HttpGet(LocalUrl(nPort, "/config").c_str()), "");
}

TEST(HttpGet, GivesEmptyWhenTheServerFallsSilent) {
  struct SCase {
    const char* pszName;
    std::string strFirst;
  };
  const SCase cases[] = {
      {"nothing at all", ""},
      {"headers, then silence", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"},
      // A cut-off body is not passed off as the answer.
      {"part of the body, then silence", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    CSilentServer server(c.strFirst);
    ASSERT_TRUE(server.IsListening());
    EXPECT_EQ(HttpGetWithTimeouts(server.Url("/config").c_str(), 2000, 300), "");
    EXPECT_EQ(server.AcceptedCount(), 1);  // it did get through: the time-out ended the call
  }
}

TEST(HttpGet, GivesEmptyWhenTheBodyTricklesOnPastTheRequestTimeOut) {
  // A byte every 20 ms is never silence long enough for a receive time-out: only the bound on
  // the whole request ends the call. The body does end after 10 s, so a bound that does not
  // work shows as a body instead of a hang.
  std::atomic<bool> bStop{false};
  CTestHttpServer server;
  server.Get("/slow", [&bStop](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "text/plain", [&bStop](size_t nOffset, httplib::DataSink& sink) {
          if (bStop || nOffset == 500) {
            sink.done();
            return true;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          return sink.write("x", 1);
        });
  });
  ASSERT_TRUE(server.Start());
  EXPECT_EQ(HttpGetWithTimeouts(server.Url("/slow").c_str(), 2000, 300), "");
  bStop = true;
}

TEST(HttpGet, RefusesAServerWhoseCertificateTheSystemDoesNotTrust) {
  CScratchFolder folder;
  ASSERT_TRUE(folder.Valid());
  std::string strCert, strKey;
  ASSERT_TRUE(WriteSelfSignedCertificate(folder.Path().string(), &strCert, &strKey));
  CTestHttpServer server(strCert, strKey);
  server.Serve("/config", "secret");
  ASSERT_TRUE(server.Start());

  // The server works and its certificate is right for 127.0.0.1: a client told to trust it gets
  // the page. What HttpGet refuses is the issuer alone.
  httplib::SSLClient client("127.0.0.1", server.Port());
  client.set_ca_cert_path(strCert.c_str());
  client.enable_server_certificate_verification(true);
  httplib::Result result = client.Get("/config");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->body, "secret");
  ASSERT_EQ(server.RequestCount(), 1u);

  EXPECT_EQ(HttpGet(server.Url("/config").c_str()), "");
  EXPECT_EQ(server.RequestCount(), 1u);  // turned away in the handshake, before any request
}

}  // namespace
