// The pages: login form, play entry, the plain sites echoing their queries (escaped), the
// download, the 404 page and the status report's shape.
#include <string>
#include <vector>

#include "DemoTestSupport.h"
#include "zqgame/BuildSettings.h"

namespace {

using demotest::Contains;
using demotest::DemoService;
using demotest::SJson;

// Requests the demo service's pages over HTTP and checks the answers for text that must or must
// not be there. The tests run on the DemoService fixture: GetOk gives a page's text, m_pClient the
// whole response where the status or a header matters, and Status() the service's own report as
// parsed JSON. Some tests first send requests and then read their effect in that report, so the
// order of requests and status reads within a test matters.
const char* const kLoginPath = "/client/index/qlzt/?from=1_33_0_0_2578_wdqlzt&filename=%E8%8B%8D%E5%B2%9A%E5%89%91%E9%80%94";

TEST_F(DemoService, LoginPageHasTheFormAndReportsThroughTheBridge) {
  const std::string strPage = GetOk(kLoginPath);
  for (const char* pszPart : {"<form", "id=\"account\"", "type=\"password\"", "/api/login",
                              "JsCallWindowsClient('LoginSucc'", "/webgameapi/index/?uid=",
                              "&server=1", "<title>苍岚剑途 - 登录</title>", "1_33_0_0_2578_wdqlzt"})
    EXPECT_TRUE(Contains(strPage, pszPart)) << pszPart;
  // This path leaves out both the query and the final slash that kLoginPath has.
  EXPECT_EQ(m_pClient->Get("/client/index/qlzt")->status, 200) << "the bare form works too";
}

TEST_F(DemoService, PlayPageDrivesEveryBridgeCommandAndDefinesTheCallbacks) {
  const std::string strPage = GetOk("/webgameapi/index/?uid=10086&server=1");
  // The fragments are compared as literal text, so a changed space or quote mark in the page's
  // script fails here even when the script still works the same.
  for (const char* pszPart :
       {"<canvas", "requestAnimationFrame", "callClient('PayUrl'", "callClient('UpdateToken'",
        "callClient('GetMac', 'x')", "callClient('GetProcessList', 'x')", "window.ReturnMac = ",
        "window.ReturnProcessList = ", "/api/answer", "/api/token?uid=", "window.open(",
        "target=\"_blank\"", "/download/", "window.confirm("})
    EXPECT_TRUE(Contains(strPage, pszPart)) << pszPart;
  // The payment address handed to the client is on this origin and carries the build appkey.
  EXPECT_TRUE(Contains(strPage, "payUrl: \"" + Base() + "/?appkey=" +
                                    zqgame::build::kPayAppKey + "\\u0026from=game\\u0026uid=10086\""))
      << strPage.substr(strPage.find("ZQ_PAGE"), 200);
  // More path after the prefix and a missing server value must both be accepted.
  EXPECT_EQ(m_pClient->Get("/webgameapi/index/anything?uid=1")->status, 200)
      << "the client decides by prefix, so every page under it is the game";
}

TEST_F(DemoService, EchoedQueryValuesComeBackEscaped) {
  // The same value in its two forms: percent-encoded for the request and HTML-escaped as the page
  // must show it. %3C is decoded to < and shown as &lt;, %22 ends as &quot; and %27 as &#39;.
  const std::string strEvil = "%3Cscript%3Ealert(1)%3C%2Fscript%3E%22%27";
  const std::string strEscaped = "&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;";
  // Input is echoed from query values, from a query name (/outside) and from the path itself
  // (/nowhere/), so each kind of source is covered.
  const std::vector<std::string> paths = {
      "/?x=" + strEvil,
      "/?appkey=" + strEvil,
      "/?kf=" + strEvil,
      "/cate/plant?plantId=" + strEvil,
      "/popup?from=" + strEvil,
      "/outside?" + strEvil + "=1",
      "/micro/token?uid=" + strEvil + "&token=" + strEvil + "&gourl=" + strEvil,
      "/client/index/qlzt/?from=" + strEvil + "&filename=" + strEvil,
      "/webgameapi/index/?uid=" + strEvil + "&server=" + strEvil,
      "/nowhere/" + strEvil,
  };
  for (const std::string& strPath : paths) {
    auto res = m_pClient->Get(strPath.c_str());
    ASSERT_TRUE(res) << strPath;
    EXPECT_FALSE(Contains(res->body, "<script>alert(1)")) << strPath;
    // Without this check a page that drops the value would pass the one above. The shorter text is
    // enough for a match.
    EXPECT_TRUE(Contains(res->body, strEscaped) || Contains(res->body, "&lt;script&gt;alert"))
        << strPath << " does not show the value at all";
  }
  // A heartbeat's uid is kept by the service and shown later on /status, so stored values need the
  // escaping as much as echoed ones.
  GetOk("/micro/heartbeat/h?uid=" + strEvil);
  const std::string strStatus = GetOk("/status");
  EXPECT_FALSE(Contains(strStatus, "<script>alert(1)"));
  EXPECT_TRUE(Contains(strStatus, strEscaped));
}

TEST_F(DemoService, PlayPageScriptValuesCannotEndTheScript) {
  const std::string strPage =
      GetOk("/webgameapi/index/?uid=%3C%2Fscript%3E%3Cscript%3Ealert(1)%2F%2F&server=%22%2Bx%2B%22");
  EXPECT_FALSE(Contains(strPage, "</script><script>alert(1)"));
  EXPECT_TRUE(Contains(strPage, "uid: \"\\u003c/script\\u003e\\u003cscript\\u003ealert(1)//\""));
  // The server value decodes to "+x+" with its quotes; unescaped, it would close the literal and
  // make x part of the expression.
  EXPECT_TRUE(Contains(strPage, "server: \"\\\"+x+\\\"\""));
}

TEST_F(DemoService, SitesShowWhichPageTheyStandFor) {
  struct SCase {
    const char* pszPath;
    const char* pszTitle;
  };
  // The path / stands for three sites, told apart by the query: none, kf or appkey.
  for (const SCase& c : std::vector<SCase>{{"/", "官方网站"},
                                           {"/?kf=1", "客服中心"},
                                           {"/?appkey=abc&from=config", "充值中心"},
                                           {"/cate/plant?plantId=34", "玩家论坛"},
                                           {"/popup?from=link", "站内"},
                                           {"/outside?from=link", "站外"}}) {
    const std::string strBody = GetOk(c.pszPath);
    EXPECT_TRUE(Contains(strBody, c.pszTitle)) << c.pszPath;
  }
  const std::string strForum = GetOk("/cate/plant?plantId=34");
  // Matching the table cell ties 34 to its name; the bare number could occur elsewhere in the
  // page.
  EXPECT_TRUE(Contains(strForum, "plantId</td><td class=\"mono\">34</td>")) << strForum;
}

TEST_F(DemoService, DownloadIsAnAttachmentAndCounted) {
  auto res = m_pClient->Get("/download/canglan-guide.txt");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Disposition"), "attachment; filename=\"canglan-guide.txt\"");
  EXPECT_TRUE(Contains(res->get_header_value("Content-Type"), "text/plain"));
  EXPECT_FALSE(res->body.empty());
  // The second fetch shows that the report counts downloads and does not just note that there was
  // one.
  GetOk("/download/canglan-guide.txt");
  EXPECT_EQ(Status()["downloads"].n, 2);
}

TEST_F(DemoService, PlayEntryRequestsAreCounted) {
  EXPECT_EQ(Status()["playEntries"].n, 0);
  GetOk("/webgameapi/index/?uid=u-1&server=1");
  // Same uid and server again: requests are counted, not distinct players.
  GetOk("/webgameapi/index/?uid=u-1&server=1");
  EXPECT_EQ(Status()["playEntries"].n, 2);
}

TEST_F(DemoService, UnknownPathsAnswer404) {
  // Several of these are near misses of real routes: /micro/heartbeat lacks the part after it,
  // /qlzt/xml lacks .php and /download/ names no file.
  for (const char* pszPath : {"/nope", "/api/nothing", "/client/index/other/", "/webgameapi/",
                              "/download/", "/download/x.exe", "/micro/heartbeat", "/qlzt/xml"}) {
    auto res = m_pClient->Get(pszPath);
    ASSERT_TRUE(res) << pszPath;
    EXPECT_EQ(res->status, 404) << pszPath;
    EXPECT_TRUE(Contains(res->body, "此路不通")) << pszPath;
  }
  // Refused paths below a counted prefix must leave the counters alone.
  EXPECT_EQ(Status()["downloads"].n, 0);
  EXPECT_EQ(Status()["playEntries"].n, 0) << "\"/webgameapi/\" is no play entry";
}

TEST_F(DemoService, StatusReportHasEveryKindOfRecord) {
  const SJson status = Status();
  EXPECT_EQ(status["baseUrl"].s, Base());
  EXPECT_FALSE(status["started"].s.empty());
  // This test records nothing beforehand, so only the kind is checked: each list must be present
  // as an array even when it has no entries.
  for (const char* pszList :
       {"logins", "tokens", "heartbeats", "tokenLinks", "answers", "events", "configFetches"})
    EXPECT_EQ(status[pszList].eKind, SJson::Array) << pszList;
  EXPECT_EQ(status["downloads"].eKind, SJson::Number);
  const std::string strPage = GetOk("/status");
  for (const char* pszId : {"id=\"logins\"", "id=\"heartbeats\"", "id=\"token-links\"",
                            "id=\"answers\"", "id=\"config-fetches\""})
    EXPECT_TRUE(Contains(strPage, pszId)) << pszId;
}

TEST_F(DemoService, ResponsesAreNeverCached) {
  // The 404 answer is included because the header must be on errors too.
  for (const char* pszPath : {"/qlzt/xml.php", "/micro/heartbeat/h", "/api/status", "/nope"})
    EXPECT_EQ(m_pClient->Get(pszPath)->get_header_value("Cache-Control"), "no-store") << pszPath;
}

}  // namespace
