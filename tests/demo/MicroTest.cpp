// What the client itself calls: the configuration document (read with TinyXML, the parser
// the client uses), the heartbeat and the credentialed-link service.
#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

#include "DemoTestSupport.h"

namespace {

using demotest::Contains;
using demotest::DemoService;
using demotest::SJson;

const std::vector<std::string> kConfigAttributes = {"gw", "kf", "bbs", "recharge", "token", "heart"};

// The attributes of <config><url .../></config>; false when the document is not XML or has
// no url element.
bool ReadConfig(const std::string& strXml, std::map<std::string, std::string>& attributes) {
  TiXmlDocument doc;
  doc.Parse(strXml.c_str());
  if (doc.Error()) return false;
  const TiXmlElement* pRoot = doc.RootElement();
  const TiXmlElement* pUrl = pRoot ? pRoot->FirstChildElement("url") : nullptr;
  if (!pRoot || std::string(pRoot->Value()) != "config" || !pUrl) return false;
  for (const TiXmlAttribute* a = pUrl->FirstAttribute(); a; a = a->Next())
    attributes[a->Name()] = a->Value();
  return true;
}

TEST_F(DemoService, ConfigDocumentPointsEveryAddressBackAtTheService) {
  std::map<std::string, std::string> config;
  ASSERT_TRUE(ReadConfig(GetOk("/qlzt/xml.php"), config));
  const std::string o = Base();
  EXPECT_EQ(config["gw"], o + "/");
  EXPECT_EQ(config["kf"], o + "/?kf=1");
  EXPECT_EQ(config["bbs"], o + "/cate/plant?plantId=34");
  EXPECT_EQ(config["token"], o + "/micro/token");
  EXPECT_EQ(config["heart"], o + "/micro/heartbeat/h");
  // "&amp;" in the document, a plain "&" once parsed.
  EXPECT_EQ(config["recharge"].rfind(o + "/?appkey=", 0), 0u) << config["recharge"];
  EXPECT_TRUE(Contains(config["recharge"], "&from=config")) << config["recharge"];
  for (const std::string& strName : kConfigAttributes) {
    ASSERT_TRUE(config.count(strName)) << strName;
    // Each address must answer too, or the client would be moved to a dead link.
    const std::string strPath = config[strName].substr(o.size());
    EXPECT_EQ(m_pClient->Get(strPath.c_str())->status, 200) << strName;
  }
  const SJson fetches = Status()["configFetches"];
  ASSERT_EQ(fetches.items.size(), 1u);
  EXPECT_EQ(fetches[0]["variant"].s, "full");
}

TEST_F(DemoService, ConfigAddressesFollowTheHostTheClientUsed) {
  auto res = m_pClient->Get("/qlzt/xml.php", {{"Host", "localhost:" + std::to_string(m_pServer->Port())}});
  ASSERT_TRUE(res);
  std::map<std::string, std::string> config;
  ASSERT_TRUE(ReadConfig(res->body, config));
  EXPECT_EQ(config["gw"], "http://localhost:" + std::to_string(m_pServer->Port()) + "/");
  // A Host that is not a plain host[:port] falls back to the service's own address.
  auto odd = m_pClient->Get("/qlzt/xml.php", {{"Host", "a\"><x y=\""}});
  ASSERT_TRUE(odd);
  config.clear();
  ASSERT_TRUE(ReadConfig(odd->body, config));
  EXPECT_EQ(config["gw"], Base() + "/");
}

TEST_F(DemoService, ConfigVariantsServeTheDocumentsTheClientMustSurvive) {
  struct SCase {
    const char* pszVariant;
    bool bParses;       // well-formed with a url element
    size_t nNonEmpty;   // attributes holding an http address of the service
  };
  const std::vector<SCase> cases = {
      {"full", true, 6}, {"empty", true, 0}, {"partial", true, 2},
      {"nonhttp", true, 0}, {"missing", false, 0}, {"broken", false, 0},
  };
  for (const SCase& c : cases) {
    std::map<std::string, std::string> config;
    const std::string strXml = GetOk(std::string("/qlzt/xml.php?variant=") + c.pszVariant);
    EXPECT_EQ(ReadConfig(strXml, config), c.bParses) << c.pszVariant << "\n" << strXml;
    size_t nServiceAddresses = 0;
    for (const auto& [strName, strValue] : config)
      if (strValue.rfind(Base(), 0) == 0) ++nServiceAddresses;
    EXPECT_EQ(nServiceAddresses, c.nNonEmpty) << c.pszVariant;
  }
  TiXmlDocument missing;
  missing.Parse(GetOk("/qlzt/xml.php?variant=missing").c_str());
  EXPECT_FALSE(missing.Error()) << "missing is well-formed, it only lacks the url element";
  EXPECT_EQ(m_pClient->Get("/qlzt/xml.php?variant=nonsense")->status, 400);
}

class DemoServiceEmptyConfig : public DemoService {
  SDemoOptions Options() const override { return {"empty", false}; }
};

TEST_F(DemoServiceEmptyConfig, DefaultVariantAppliesWhenTheQueryNamesNone) {
  std::map<std::string, std::string> config;
  ASSERT_TRUE(ReadConfig(GetOk("/qlzt/xml.php"), config));
  for (const std::string& strName : kConfigAttributes) EXPECT_EQ(config[strName], "") << strName;
  ASSERT_TRUE(ReadConfig(GetOk("/qlzt/xml.php?variant=full"), config));
  EXPECT_EQ(config["gw"], Base() + "/");
}

TEST_F(DemoService, HeartbeatIsRecordedWithItsValues) {
  EXPECT_EQ(GetOk("/micro/heartbeat/h?uid=10086&mac=00%3A1A%3A2B%3A3C%3A4D%3A5E%2300%3A50&version=1.1.2-TF"),
            "ok");
  GetOk("/micro/heartbeat/h");
  const SJson beats = Status()["heartbeats"];
  ASSERT_EQ(beats.items.size(), 2u);
  EXPECT_EQ(beats[0]["uid"].s, "10086");
  EXPECT_EQ(beats[0]["mac"].s, "00:1A:2B:3C:4D:5E#00:50");
  EXPECT_EQ(beats[0]["version"].s, "1.1.2-TF");
  EXPECT_EQ(beats[0]["query"].s, "uid=10086&mac=00%3A1A%3A2B%3A3C%3A4D%3A5E%2300%3A50&version=1.1.2-TF");
  EXPECT_FALSE(beats[0]["time"].s.empty());
  EXPECT_EQ(beats[1]["uid"].s, "");
}

TEST_F(DemoService, CredentialedLinkIsRecordedDecodedAndShown) {
  // The client encodes gourl with "+" for spaces.
  const std::string strBody = GetOk(
      "/micro/token?uid=10086&token=abc123&gourl=http%3A%2F%2F127.0.0.1%2F%3Fa%3D1%26b%3Dtwo+words");
  const std::string strGoUrl = "http://127.0.0.1/?a=1&b=two words";
  const SJson link = Status()["tokenLinks"][0];
  EXPECT_EQ(link["uid"].s, "10086");
  EXPECT_EQ(link["token"].s, "abc123");
  EXPECT_EQ(link["gourl"].s, strGoUrl);
  EXPECT_TRUE(Contains(strBody, "abc123"));
  EXPECT_TRUE(Contains(strBody, "href=\"http://127.0.0.1/?a=1&amp;b=two words\"")) << strBody;
}

TEST_F(DemoService, CredentialedLinkOffersNoLinkForScriptAddresses) {
  const std::string strBody = GetOk("/micro/token?uid=1&token=t&gourl=javascript%3Aalert(1)");
  EXPECT_FALSE(Contains(strBody, "href=\"javascript")) << strBody;
  EXPECT_TRUE(Contains(strBody, "javascript:alert(1)")) << "still shown, as text";
}

}  // namespace
