#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestHttpServer.h"
#include "app/BuiltinAddresses.h"
#include "app/ClientContext.h"
#include "support/CaseName.h"
#include "support/WideText.h"

namespace {

std::wstring W(const std::string& s) { return testtext::Wide(s); }

// The game's domain as this build and environment name it, and a host in it.
std::string Domain() { return testtext::Utf8(SiteDomainSuffix().GetData()); }
std::string InDomain(const std::string& strSub) { return strSub + "." + Domain(); }

// The six addresses the configuration may replace, in the document's attribute order.
struct SAddresses {
  std::wstring strHome, strService, strForum, strPay, strToken, strHeartbeat;
  bool operator==(const SAddresses&) const = default;
};

SAddresses AddressesOf(const CClientContext& context) {
  return {context.GetHomeUrl().GetData(),  context.GetServiceUrl().GetData(),
          context.GetForumUrl().GetData(), context.GetPayUrl().GetData(),
          context.GetTokenUrl().GetData(), context.GetHeartbeatUrl().GetData()};
}

void PrintTo(const SAddresses& a, std::ostream* pOut) {
  *pOut << ::testing::PrintToString(std::vector<std::wstring>{
      a.strHome, a.strService, a.strForum, a.strPay, a.strToken, a.strHeartbeat});
}

class RemoteConfig : public ::testing::Test {
 protected:
  // Serves strBody as the configuration document and loads it into m_context.
  void Load(const std::string& strBody, int nStatus = 200) {
    CTestHttpServer server;
    server.Serve("/xml.php", strBody, nStatus, "text/xml");
    ASSERT_TRUE(server.Start());
    m_context.LoadRemoteConfig(server.Url("/xml.php").c_str());
    ASSERT_EQ(server.RequestCount(), 1u);
  }

  CClientContext m_context;
  const SAddresses m_defaults = AddressesOf(m_context);
};

TEST_F(RemoteConfig, ChangesOnlyTheAddressesTheFirstUrlElementNames) {
  const std::string strHeart = "http://" + InDomain("b") + "/h";
  Load("<anything><url gw=\"http://a.example/\" heart=\"" + strHeart + "\"/></anything>");
  SAddresses expected = m_defaults;
  expected.strHome = L"http://a.example/";
  expected.strHeartbeat = W(strHeart);
  EXPECT_EQ(AddressesOf(m_context), expected);
}

TEST_F(RemoteConfig, PutsEachOfTheSixAttributesIntoItsOwnAddress) {
  const std::string strToken = "http://" + InDomain("token") + "/t";
  const std::string strHeart = "http://" + InDomain("heart") + "/h";
  Load("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<config>\n  <url gw='http://gw.example/'"
       " kf='https://kf.example/chat' bbs='http://bbs.example/t?id=3'"
       " recharge='http://pay.example/?k=1' token='" + strToken + "'"
       " heart='" + strHeart + "'/>\n</config>\n");
  EXPECT_EQ(AddressesOf(m_context),
            (SAddresses{L"http://gw.example/", L"https://kf.example/chat",
                        L"http://bbs.example/t?id=3", L"http://pay.example/?k=1",
                        W(strToken), W(strHeart)}));
}

// The token service is handed the player's uid and token, the heartbeat the uid and the
// machine's fingerprint: a document that tries to move them off the game's domain is ignored
// for them, and the addresses the client had stay, while the other four still move anywhere.
TEST_F(RemoteConfig, AHostileDocumentMovesNeitherTheTokenServiceNorTheHeartbeat) {
  const std::string strToken = "https://" + InDomain("account2") + "/t";
  const std::string strHeart = "https://" + InDomain("micro2") + "/h";
  Load("<r><url token='" + strToken + "' heart='" + strHeart + "'/></r>");
  Load("<r><url gw='http://gw.evil.example/' kf='http://kf.evil.example/'"
       " bbs='http://bbs.evil.example/' recharge='http://pay.evil.example/'"
       " token='http://evil.example/?" + Domain() + "' heart='http://" + Domain() + ".evil.example/h'/></r>");
  EXPECT_EQ(AddressesOf(m_context),
            (SAddresses{L"http://gw.evil.example/", L"http://kf.evil.example/", L"http://bbs.evil.example/",
                        L"http://pay.evil.example/", W(strToken), W(strHeart)}));
}

struct SReachCase {
  const char* name;
  const char* pszAttribute;
  std::wstring SAddresses::*pField;  // the address the attribute names
  const char* pszValue;              // "{d}" stands for the game's domain
  bool bTaken;
};

class RemoteConfigReach : public ::testing::TestWithParam<SReachCase> {};

TEST_P(RemoteConfigReach, MovesAnAddressOnlyWhereItMayGo) {
  const SReachCase& c = GetParam();
  std::string strValue = c.pszValue;
  for (size_t n; (n = strValue.find("{d}")) != std::string::npos;) strValue.replace(n, 3, Domain());
  CClientContext context;
  const SAddresses before = AddressesOf(context);
  CTestHttpServer server;
  server.Serve("/xml.php", std::string("<r><url ") + c.pszAttribute + "=\"" + strValue + "\"/></r>");
  ASSERT_TRUE(server.Start());
  context.LoadRemoteConfig(server.Url("/xml.php").c_str());
  SAddresses expected = before;
  if (c.bTaken) expected.*c.pField = W(strValue);
  EXPECT_EQ(AddressesOf(context), expected) << strValue;
}

INSTANTIATE_TEST_SUITE_P(
    Reach, RemoteConfigReach,
    testing::Values(
        SReachCase{"token to another host", "token", &SAddresses::strToken, "http://evil.example/t", false},
        SReachCase{"heart to another host", "heart", &SAddresses::strHeartbeat, "http://evil.example/h", false},
        SReachCase{"token naming the domain in its query", "token", &SAddresses::strToken,
                   "http://evil.example/t?{d}", false},
        SReachCase{"heart naming the domain in its path", "heart", &SAddresses::strHeartbeat,
                   "http://evil.example/{d}/h", false},
        SReachCase{"token to the domain followed by another", "token", &SAddresses::strToken,
                   "http://{d}.evil.example/t", false},
        SReachCase{"heart to a longer name ending in the domain", "heart", &SAddresses::strHeartbeat,
                   "http://evil{d}/h", false},
        SReachCase{"token with the domain as user information", "token", &SAddresses::strToken,
                   "http://account.{d}@evil.example/", false},
        SReachCase{"heart behind a backslash", "heart", &SAddresses::strHeartbeat,
                   "http://evil.example\\@micro.{d}/h", false},
        SReachCase{"token to a host of the domain", "token", &SAddresses::strToken,
                   "https://account2.{d}/micro/token", true},
        SReachCase{"heart to the domain itself", "heart", &SAddresses::strHeartbeat, "http://{d}/h", true},
        SReachCase{"heart to a host of the domain in upper case", "heart", &SAddresses::strHeartbeat,
                   "HTTPS://MICRO2.{d}/h", true},
        SReachCase{"official site to any host", "gw", &SAddresses::strHome, "http://evil.example/", true},
        SReachCase{"payment to any host", "recharge", &SAddresses::strPay,
                   "https://pay.elsewhere.example/?k=1", true},
        SReachCase{"a numeric port", "gw", &SAddresses::strHome, "http://gw.example:8080/", true},
        SReachCase{"a numeric port on the token service", "token", &SAddresses::strToken,
                   "http://account.{d}:8080/t", true},
        SReachCase{"a port that is not a number", "gw", &SAddresses::strHome, "http://gw.example:80x/", false},
        SReachCase{"a port that is not a number on the heartbeat", "heart", &SAddresses::strHeartbeat,
                   "http://micro.{d}:80x/h", false},
        SReachCase{"a port naming another host", "recharge", &SAddresses::strPay,
                   "http://pay.example:evil.example/", false}),
    ByCaseName());

// Where the document puts its "url" element decides whether it counts.
TEST_F(RemoteConfig, ReadsOnlyTheFirstUrlChildOfTheRoot) {
  struct SCase {
    const char* pszWhat;
    const char* pszBody;
    const wchar_t* pszHome;     // nullptr: stays as it was
    const wchar_t* pszService;  // nullptr: stays as it was
  };
  const SCase cases[] = {
      {"a url element deeper down", "<r><group><url gw='http://a.example/'/></group></r>",
       nullptr, nullptr},
      {"the root itself named url", "<url gw='http://a.example/'/>", nullptr, nullptr},
      {"a second url element", "<r><url kf='http://k.example/'/><url gw='http://a.example/'/></r>",
       nullptr, L"http://k.example/"},
      {"other children first", "<r><x/>text<url gw='http://a.example/'/></r>",
       L"http://a.example/", nullptr},
      {"only the first root counts", "<r/><s><url gw='http://a.example/'/></s>", nullptr, nullptr},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    CClientContext context;
    CTestHttpServer server;
    server.Serve("/xml.php", c.pszBody);
    ASSERT_TRUE(server.Start());
    context.LoadRemoteConfig(server.Url("/xml.php").c_str());
    SAddresses expected = m_defaults;
    if (c.pszHome) expected.strHome = c.pszHome;
    if (c.pszService) expected.strService = c.pszService;
    EXPECT_EQ(AddressesOf(context), expected);
  }
}

TEST_F(RemoteConfig, AnEmptyValueKeepsTheAddressTheClientHad) {
  Load("<r><url gw='http://first.example/'/></r>");
  Load("<r><url gw='' kf='http://k.example/'/></r>");
  EXPECT_EQ(AddressesOf(m_context).strHome, L"http://first.example/");
  EXPECT_EQ(AddressesOf(m_context).strService, L"http://k.example/");
}

// A value becomes a link carrying the player's token, so only http(s) addresses with a host
// are taken; everything else leaves the address as it was.
TEST_F(RemoteConfig, TakesOnlyAbsoluteHttpAddressesWithAHost) {
  struct SCase {
    const char* pszValue;  // as written in the document
    std::optional<std::wstring> stored;
  };
  const SCase cases[] = {
      {"http://a.example/?x=1&amp;y=2", L"http://a.example/?x=1&y=2"},
      {"HTTPS://A.example:8443/p", L"HTTPS://A.example:8443/p"},
      {"http://[::1]:8080/", L"http://[::1]:8080/"},
      {"javascript:alert(1)", std::nullopt},
      {"ftp://x", std::nullopt},
      {"relative/path", std::nullopt},
      {"//a.example/", std::nullopt},
      {"http://", std::nullopt},
      {"http:///path", std::nullopt},
      {"http://:80/", std::nullopt},
      {"http://user@/", std::nullopt},
      {" http://x", std::nullopt},
      {"http://a.example/ b", std::nullopt},
      {"http://a.example/&#9;", std::nullopt},
      {"http://a.example/&#127;", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszValue);
    CClientContext context;
    CTestHttpServer server;
    server.Serve("/xml.php", std::string("<r><url bbs=\"") + c.pszValue + "\"/></r>");
    ASSERT_TRUE(server.Start());
    context.LoadRemoteConfig(server.Url("/xml.php").c_str());
    EXPECT_EQ(AddressesOf(context).strForum, c.stored.value_or(m_defaults.strForum));
  }
}

std::string Repeat(const std::string& strPart, size_t nBytes) {
  std::string s;
  while (s.size() < nBytes) s += strPart;
  return s;
}

// Each body would set the official-site address if it were read as a document; none may be,
// and none may crash the client or hang it.
TEST_F(RemoteConfig, BadBodiesLeaveEveryAddressAsItWas) {
  const std::string strUrl = "<url gw='http://a.example/'/>";
  struct SCase {
    const char* pszWhat;
    std::string strBody;
    int nStatus;
  };
  const std::vector<SCase> cases = {
      {"an HTML error page", "<html><body><h1>500 Internal Server Error</h1></body></html>", 500},
      {"2 MiB of garbage", Repeat("<a>", 2 << 20), 200},
      {"a NUL before the url element", std::string("<r>\0", 4) + strUrl + "</r>", 200},
      {"invalid UTF-8 in a UTF-8 document",
       "<?xml version='1.0' encoding='utf-8'?><r>\xF0</r>\xC3" + strUrl + "\xFF\xFE", 200},
      {"1 MiB of nested elements", "<r>" + strUrl + Repeat("<a>", 1 << 20), 200},
      {"nesting hidden in character references",
       "<r>" + strUrl + Repeat("<a>&#x</a>x1;", 1 << 20), 200},
      {"nesting hidden in a declaration",
       "<?xml version=\"><!--\"?><r>" + strUrl + Repeat("<a>", 1 << 19) + "-->", 200},
      {"an empty body", "", 200},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    CClientContext context;
    CTestHttpServer server;
    server.Serve("/xml.php", c.strBody, c.nStatus, "text/xml");
    ASSERT_TRUE(server.Start());
    context.LoadRemoteConfig(server.Url("/xml.php").c_str());
    EXPECT_EQ(AddressesOf(context), m_defaults);
  }
}

// The body is read with its encoding left to detect, up to kMaxRemoteConfigNesting levels
// (the root counts as one) and not one more.
TEST_F(RemoteConfig, ReadsABodyNestedUpToTheLimitAndNothingDeeper) {
  const std::string strUrl = "<url gw='http://a.example/'/>";
  const int nMax = CClientContext::kMaxRemoteConfigNesting;
  struct SCase {
    const char* pszWhat;
    std::string strBody;
    bool bTaken;
  };
  const std::vector<SCase> cases = {
      {"nested exactly to the limit", "<r>" + strUrl + Repeat("<a>", 3 * (nMax - 1)), true},
      {"one level past the limit", "<r>" + strUrl + Repeat("<a>", 3 * nMax), false},
      // Read byte by byte, as the parser does without a declaration, not as UTF-8.
      {"GBK bytes without a declaration", "<r>\xD6\xD0" + strUrl + "</r>", true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    CClientContext context;
    context.ApplyRemoteConfig(c.strBody);
    EXPECT_EQ(AddressesOf(context).strHome, c.bTaken ? L"http://a.example/" : m_defaults.strHome);
  }
}

TEST_F(RemoteConfig, ANulCutsTheDocumentWhereItStands) {
  Load(std::string("<r><url gw='http://a.example/' kf='http://k.exa\0mple/'/></r>", 61));
  SAddresses expected = m_defaults;
  expected.strHome = L"http://a.example/";
  EXPECT_EQ(AddressesOf(m_context), expected);
}

TEST_F(RemoteConfig, AServiceThatIsNotThereChangesNothing) {
  m_context.LoadRemoteConfig(LocalUrl(UnusedPort(), "/xml.php").c_str());
  EXPECT_EQ(AddressesOf(m_context), m_defaults);
}

// The start-up path: the document's address comes from the built-in addresses (moved to the
// test server through the environment), and the fetch runs on a thread of its own.
TEST(RemoteConfigStart, FetchesTheBuiltInAddressOnAWorkerAndStoresWhatItSays) {
  CTestHttpServer server;
  // With the origin below, the game's domain is 127.0.0.1.
  server.Get(".*", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<r><url heart='http://127.0.0.1/heart/h'/></r>", "text/xml");
  });
  ASSERT_TRUE(server.Start());
  const std::string strOrigin = "http://127.0.0.1:" + std::to_string(server.Port());
  const char* pszSaved = std::getenv("ZQGAME_SERVICE_ORIGIN");
  std::optional<std::string> saved = pszSaved ? std::optional<std::string>(pszSaved) : std::nullopt;
  setenv("ZQGAME_SERVICE_ORIGIN", strOrigin.c_str(), 1);

  // The worker cannot be waited for, so the context outlives it, as the program's own does.
  static CClientContext s_context;
  s_context.m_strHeartbeatUrl = L"http://before.example/";  // also when the test is repeated
  s_context.StartRemoteConfig();
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (s_context.GetHeartbeatUrl() != L"http://127.0.0.1/heart/h" &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::wstring strExpectedPath = BuiltinAddress(EBuiltinAddress::RemoteConfig).GetData();

  if (saved) {
    setenv("ZQGAME_SERVICE_ORIGIN", saved->c_str(), 1);
  } else {
    unsetenv("ZQGAME_SERVICE_ORIGIN");
  }
  EXPECT_STREQ(s_context.GetHeartbeatUrl().GetData(), L"http://127.0.0.1/heart/h");
  std::vector<SRecordedRequest> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(W(strOrigin + requests[0].strTarget), strExpectedPath);
}

}  // namespace
