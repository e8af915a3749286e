#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/BuiltinAddresses.h"
#include "app/ClientContext.h"
#include "support/WideText.h"
#include "zqgame/BuildSettings.h"

namespace {

std::wstring W(const std::string& s) { return testtext::Wide(s); }
std::wstring Str(const DuiLib::CDuiString& s) { return std::wstring(s.GetData()); }

struct SCase {
  const char* pszName;
  EBuiltinAddress eAddress;
  std::string strBuiltin;  // with the build's hosts
  std::string strMoved;    // with the origin http://127.0.0.1:8123
};

void PrintTo(const SCase& c, std::ostream* os) { *os << c.pszName; }

class BuiltinAddressCases : public testing::TestWithParam<SCase> {};

TEST_P(BuiltinAddressCases, KeepPathAndQueryWhenMovedToAnOrigin) {
  const SCase& c = GetParam();
  EXPECT_EQ(Str(BuiltinAddressFor(c.eAddress, nullptr)), W(c.strBuiltin));
  EXPECT_EQ(Str(BuiltinAddressFor(c.eAddress, "")), W(c.strBuiltin));
  EXPECT_EQ(Str(BuiltinAddressFor(c.eAddress, "http://127.0.0.1:8123")), W(c.strMoved));
}

using namespace zqgame::build;
const std::string kKey = kPayAppKey;
const std::string kMoved = "http://127.0.0.1:8123";
// Every built-in address has the build's one scheme; an origin brings its own.
const std::string kScheme = std::string(kServiceScheme) + "://";

INSTANTIATE_TEST_SUITE_P(
    BuiltinAddress, BuiltinAddressCases,
    testing::Values(
        SCase{"TokenService", EBuiltinAddress::TokenService, kScheme + kHostAccount + "/micro/token",
              kMoved + "/micro/token"},
        SCase{"Heartbeat", EBuiltinAddress::Heartbeat, kScheme + kHostMicro + "/micro/heartbeat/h",
              kMoved + "/micro/heartbeat/h"},
        SCase{"OfficialSite", EBuiltinAddress::OfficialSite, kScheme + kHostOfficial + "/", kMoved + "/"},
        SCase{"CustomerService", EBuiltinAddress::CustomerService, kScheme + kHostService + "/", kMoved + "/"},
        SCase{"Forum", EBuiltinAddress::Forum, kScheme + kHostPortal + "/cate/plant?plantId=34",
              kMoved + "/cate/plant?plantId=34"},
        SCase{"Payment", EBuiltinAddress::Payment, kScheme + kHostPay + "/?appkey=" + kKey,
              kMoved + "/?appkey=" + kKey},
        SCase{"LoginPage", EBuiltinAddress::LoginPage,
              kScheme + kHostMicro + "/client/index/qlzt/?from=1_33_0_0_2578_wdqlzt",
              kMoved + "/client/index/qlzt/?from=1_33_0_0_2578_wdqlzt"},
        SCase{"PlayEntryPrefix", EBuiltinAddress::PlayEntryPrefix, kScheme + kHostPlay + "/webgameapi/index/",
              kMoved + "/webgameapi/index/"},
        SCase{"RemoteConfig", EBuiltinAddress::RemoteConfig, kScheme + kHostMicro + "/qlzt/xml.php",
              kMoved + "/qlzt/xml.php"}),
    [](const testing::TestParamInfo<SCase>& info) { return std::string(info.param.pszName); });

TEST(BuiltinAddress, MalformedOriginsLeaveTheBuiltInHosts) {
  const std::wstring strBuiltin = Str(BuiltinAddressFor(EBuiltinAddress::OfficialSite, nullptr));
  for (const char* pszOrigin : {"127.0.0.1:8123", "ftp://127.0.0.1", "http://", "http://:80",
                                "http://host/path", "http://user@host", "http://host:80x",
                                "http://host:123456", "javascript://x"}) {
    EXPECT_EQ(Str(BuiltinAddressFor(EBuiltinAddress::OfficialSite, pszOrigin)), strBuiltin) << pszOrigin;
  }
}

TEST(BuiltinAddress, TrailingSlashOfAnOriginIsNotDoubled) {
  EXPECT_EQ(Str(BuiltinAddressFor(EBuiltinAddress::Heartbeat, "https://localhost:9/")),
            L"https://localhost:9/micro/heartbeat/h");
}

TEST(BuiltinAddress, DomainSuffixBecomesTheOriginsHost) {
  EXPECT_EQ(Str(SiteDomainSuffixFor(nullptr)), W(kDomainSuffix));
  EXPECT_EQ(Str(SiteDomainSuffixFor("http://127.0.0.1:8123")), L"127.0.0.1");
  EXPECT_EQ(Str(SiteDomainSuffixFor("not an origin")), W(kDomainSuffix));
}

TEST(ClientContext, StartsWithTheBuiltInAddressesAndNoLoginValues) {
  CClientContext context;
  EXPECT_EQ(Str(context.GetTokenUrl()), Str(BuiltinAddress(EBuiltinAddress::TokenService)));
  EXPECT_EQ(Str(context.GetHeartbeatUrl()), Str(BuiltinAddress(EBuiltinAddress::Heartbeat)));
  EXPECT_EQ(Str(context.GetHomeUrl()), Str(BuiltinAddress(EBuiltinAddress::OfficialSite)));
  EXPECT_EQ(Str(context.GetServiceUrl()), Str(BuiltinAddress(EBuiltinAddress::CustomerService)));
  EXPECT_EQ(Str(context.GetForumUrl()), Str(BuiltinAddress(EBuiltinAddress::Forum)));
  EXPECT_EQ(Str(context.GetPayUrl()), Str(BuiltinAddress(EBuiltinAddress::Payment)));
  EXPECT_TRUE(context.GetToken().IsEmpty());
  EXPECT_TRUE(context.GetUid().IsEmpty());
  EXPECT_TRUE(context.GetPlayUrl().IsEmpty());
  EXPECT_TRUE(context.GetMac().IsEmpty());
  EXPECT_EQ(context.m_hMainWnd.load(), nullptr);
}

TEST(ClientContext, InstanceIsOneObject) {
  EXPECT_EQ(CClientContext::Instance(), CClientContext::Instance());
}

}  // namespace
