// The service's routes, grouped by the site they stand in for: the pages' own calls under
// /api (JSON answers, failures included, so a page can always show the player a message);
// the micro-client service the client itself calls (configuration, heartbeat, credentialed
// links); and the pages a player sees (login, play entry, the plain sites, pop-up targets,
// a download and the status page).
#include "Routes.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "DemoServer.h"
#include "Escape.h"
#include "Pages.h"
#include "RequestFields.h"
#include "app/StringCipher.h"
#include "zqgame/BuildSettings.h"

// The pages' own calls.

namespace {

constexpr const char* kJson = "application/json; charset=utf-8";

void Fail(httplib::Response& res, int nStatus, const std::string& strMessage) {
  res.status = nStatus;
  res.set_content("{\"ok\":false,\"error\":" + JsonQuote(strMessage) + "}\n", kJson);
}

std::string Trim(const std::string& s) {
  const size_t nStart = s.find_first_not_of(" \t\r\n");
  if (nStart == std::string::npos) return std::string();
  return s.substr(nStart, s.find_last_not_of(" \t\r\n") + 1 - nStart);
}

// The client calls the page back as ReturnProcessList(command, value); pages and tests may
// also name the command itself. Either way the value is the enciphered folder list.
bool IsProcessList(const std::string& strCommand, const std::string& strCallback) {
  return strCallback == "ReturnProcessList" || strCommand == "GetProcessList" ||
         strCommand == "ReturnProcessList";
}

}  // namespace

void InstallApiRoutes(httplib::Server& server, CDemoServer& demo) {
  server.Post("/api/login", [&demo](const httplib::Request& req, httplib::Response& res) {
    FieldMap fields;
    if (!RequestFields(req, fields)) return Fail(res, 400, "请求格式不正确");
    const std::string strAccount = Trim(FieldOr(fields, "account"));
    if (strAccount.empty()) return Fail(res, 400, "请输入账号");
    // Any password will do; an empty one is still refused, as the real login page would.
    if (FieldOr(fields, "password").empty()) return Fail(res, 400, "请输入密码");
    const SLoginRecord login = demo.Recorder().Login(strAccount);
    res.set_content("{\"ok\":true,\"account\":" + JsonQuote(login.strAccount) +
                        ",\"uid\":" + JsonQuote(login.strUid) +
                        ",\"token\":" + JsonQuote(login.strToken) + "}\n",
                    kJson);
  });

  server.Get("/api/token", [&demo](const httplib::Request& req, httplib::Response& res) {
    const STokenRecord token = demo.Recorder().IssueToken(QueryValue(req, "uid"));
    res.set_content("{\"ok\":true,\"uid\":" + JsonQuote(token.strUid) +
                        ",\"token\":" + JsonQuote(token.strToken) + "}\n",
                    kJson);
  });

  server.Post("/api/answer", [&demo](const httplib::Request& req, httplib::Response& res) {
    FieldMap fields;
    if (!RequestFields(req, fields)) return Fail(res, 400, "bad request body");
    SAnswerRecord answer;
    answer.strCommand = FieldOr(fields, "command");
    answer.strValue = FieldOr(fields, "value");
    answer.strCallback = FieldOr(fields, "callback");
    if (answer.strCommand.empty() && answer.strCallback.empty())
      return Fail(res, 400, "command missing");
    answer.bProcessList = IsProcessList(answer.strCommand, answer.strCallback);
    std::string strReply = "{\"ok\":true,\"processList\":";
    if (answer.bProcessList) {
      // Deciphered with the build's key and IV, exactly as the client enciphered it.
      answer.strPlain = DecryptString(answer.strValue);
      answer.folders = SplitFolders(answer.strPlain);
      strReply += "true,\"plain\":" + JsonQuote(answer.strPlain) + ",\"folders\":[";
      for (size_t i = 0; i < answer.folders.size(); ++i)
        strReply += (i ? "," : "") + JsonQuote(answer.folders[i]);
      strReply += "]";
    } else {
      strReply += "false";
    }
    demo.Recorder().AddAnswer(std::move(answer));
    res.set_content(strReply + "}\n", kJson);
  });

  server.Post("/api/event", [&demo](const httplib::Request& req, httplib::Response& res) {
    FieldMap fields;
    if (!RequestFields(req, fields)) return Fail(res, 400, "bad request body");
    SEventRecord event{"", FieldOr(fields, "kind"), FieldOr(fields, "detail")};
    if (event.strKind.empty()) return Fail(res, 400, "kind missing");
    demo.Recorder().AddEvent(std::move(event));
    res.set_content("{\"ok\":true}\n", kJson);
  });

  // Scripts for driven pages: queued by a test, taken by the page that names itself.
  server.Post("/api/drive", [&demo](const httplib::Request& req, httplib::Response& res) {
    if (!demo.Options().bDrive) return Fail(res, 404, "pages are not driven; start with --drive");
    FieldMap fields;
    if (!RequestFields(req, fields)) return Fail(res, 400, "bad request body");
    const std::string strPage = FieldOr(fields, "page");
    if (!CPageDriver::IsPageName(strPage)) return Fail(res, 400, "page must be a lower-case name");
    if (FieldOr(fields, "script").empty()) return Fail(res, 400, "script missing");
    demo.Driver().Push(strPage, FieldOr(fields, "script"));
    res.set_content("{\"ok\":true}\n", kJson);
  });
  server.Get("/api/drive", [&demo](const httplib::Request& req, httplib::Response& res) {
    const std::string strPage = QueryValue(req, "page");
    if (!demo.Options().bDrive || !CPageDriver::IsPageName(strPage)) {
      res.status = 404;
      res.set_content("", "text/javascript; charset=utf-8");
      return;
    }
    const double dLoad = std::atof(QueryValue(req, "load").c_str());
    if (HasQueryValue(req, "announce")) {
      demo.Driver().Announce(strPage, dLoad);
      res.set_content("", "text/javascript; charset=utf-8");
      return;
    }
    res.set_content(demo.Driver().Take(strPage, 250, dLoad), "text/javascript; charset=utf-8");
  });

  server.Get("/api/hold", [&demo](const httplib::Request& req, httplib::Response& res) {
    if (!demo.Options().bDrive) return Fail(res, 404, "pages are not driven; start with --drive");
    // Recorded on arrival: the page is being read and its load cannot end before the answer.
    demo.Recorder().AddEvent({"", "hold", QueryValue(req, "name")});
    // Never longer than a test would wait: a forgotten hold must not keep a thread forever.
    const bool bReleased = demo.Driver().WaitForRelease(QueryValue(req, "name"), 60000);
    // A page that asks with "check" reads whether the hold was released or ran out.
    if (HasQueryValue(req, "check")) return res.set_content(bReleased ? "released" : "expired", "text/plain; charset=utf-8");
    // A transparent 1 x 1 GIF.
    static const char kGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                               "!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                               "\x00\x02\x02D\x01\x00;";
    res.set_content(std::string(kGif, sizeof kGif - 1), "image/gif");
  });
  server.Post("/api/release", [&demo](const httplib::Request& req, httplib::Response& res) {
    if (!demo.Options().bDrive) return Fail(res, 404, "pages are not driven; start with --drive");
    FieldMap fields;
    if (!RequestFields(req, fields) || FieldOr(fields, "name").empty()) return Fail(res, 400, "name missing");
    demo.Driver().Release(FieldOr(fields, "name"));
    res.set_content("{\"ok\":true}\n", kJson);
  });

  server.Get("/api/status", [&demo](const httplib::Request&, httplib::Response& res) {
    res.set_content(StatusJson(demo.Recorder().Snapshot(), demo.BaseUrl()), kJson);
  });
}

// The micro-client service.

namespace {

std::string UrlElement(const std::string& strGw, const std::string& strKf, const std::string& strBbs,
                       const std::string& strRecharge, const std::string& strToken,
                       const std::string& strHeart) {
  return "  <url gw=\"" + XmlAttrEscape(strGw) + "\" kf=\"" + XmlAttrEscape(strKf) + "\" bbs=\"" +
         XmlAttrEscape(strBbs) + "\" recharge=\"" + XmlAttrEscape(strRecharge) + "\" token=\"" +
         XmlAttrEscape(strToken) + "\" heart=\"" + XmlAttrEscape(strHeart) + "\"/>\n";
}

}  // namespace

bool IsConfigVariant(const std::string& v) {
  return v.empty() || v == "full" || v == "empty" || v == "missing" || v == "partial" ||
         v == "nonhttp" || v == "broken";
}

std::string ConfigDocument(const std::string& strVariant, const std::string& o) {
  const std::string strHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<config>\n";
  const std::string strRecharge = o + "/?appkey=" + zqgame::build::kPayAppKey + "&from=config";
  // Each variant exercises one way the client must keep its built-in addresses.
  if (strVariant == "empty") return strHead + UrlElement("", "", "", "", "", "") + "</config>\n";
  if (strVariant == "missing") return strHead + "</config>\n";
  if (strVariant == "partial")
    return strHead + "  <url gw=\"" + XmlAttrEscape(o + "/") + "\" heart=\"" +
           XmlAttrEscape(o + "/micro/heartbeat/h") + "\"/>\n</config>\n";
  if (strVariant == "nonhttp")
    return strHead +
           UrlElement("ftp://127.0.0.1/", "javascript:alert(1)", "/cate/plant?plantId=34",
                      "file:///etc/passwd", "micro/token", "mailto:gm@canglan.example") +
           "</config>\n";
  if (strVariant == "broken") return strHead + "  <url gw=\"" + XmlAttrEscape(o + "/") + "\" kf=";
  return strHead +
         UrlElement(o + "/", o + "/?kf=1", o + "/cate/plant?plantId=34", strRecharge,
                    o + "/micro/token", o + "/micro/heartbeat/h") +
         "</config>\n";
}

void InstallMicroRoutes(httplib::Server& server, CDemoServer& demo) {
  server.Get("/qlzt/xml.php", [&demo](const httplib::Request& req, httplib::Response& res) {
    const std::string strVariant =
        HasQueryValue(req, "variant") ? QueryValue(req, "variant") : demo.Options().strConfigVariant;
    if (!IsConfigVariant(strVariant)) {
      res.status = 400;
      res.set_content("unknown variant; use full, empty, missing, partial, nonhttp or broken\n",
                      "text/plain; charset=utf-8");
      return;
    }
    const std::string strOrigin = demo.OriginFor(req);
    demo.Recorder().AddConfigFetch({"", strVariant.empty() ? "full" : strVariant, strOrigin});
    res.set_content(ConfigDocument(strVariant, strOrigin), "text/xml; charset=utf-8");
  });

  server.Get("/micro/heartbeat/h", [&demo](const httplib::Request& req, httplib::Response& res) {
    // Recorded only once answered, so a test that sees the record knows the reply went out.
    if (demo.Options().nHeartbeatDelayMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(demo.Options().nHeartbeatDelayMs));
    demo.Recorder().AddHeartbeat({"", QueryValue(req, "uid"), QueryValue(req, "mac"),
                                  QueryValue(req, "version"), RawQuery(req)});
    res.set_content("ok", "text/plain; charset=utf-8");
  });

  server.Get("/micro/token", [&demo](const httplib::Request& req, httplib::Response& res) {
    STokenLinkRecord record{"", QueryValue(req, "uid"), QueryValue(req, "token"),
                            QueryValue(req, "gourl"), RawQuery(req)};
    demo.Recorder().AddTokenLink(record);
    res.set_content(TokenLinkPageHtml(record), "text/html; charset=utf-8");
  });
}

// The pages a player sees.

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

std::string GuideText(const std::string& strName) {
  return "苍岚剑途 · 修行指南 (" + strName +
         ")\r\n"
         "\r\n"
         "一、方向键或 WASD 御剑，鼠标亦可牵引飞剑。\r\n"
         "二、蓝色灵珠一分，金色灵珠五分，粉色灵珠续命。\r\n"
         "三、魔焰伤身，三次即败；每积二十五分灵气，境界提升一重。\r\n"
         "\r\n"
         "This file came from the local demo game service.\r\n";
}

}  // namespace

void InstallSiteRoutes(httplib::Server& server, CDemoServer& demo) {
  // The client's address carries a trailing slash and a query; accept the bare form too.
  server.Get(R"(/client/index/qlzt/?)", [&demo](const httplib::Request& req, httplib::Response& res) {
    const bool bDrive = demo.Options().bDrive;
    res.set_content(LoginPageHtml(QueryValue(req, "filename"), QueryValue(req, "from"),
                                  PageDriverScript(bDrive, "login"),
                                  bDrive ? QueryValue(req, "hold") : std::string(),
                                  bDrive ? QueryValue(req, "again") : std::string()),
                    kHtml);
  });

  // Everything under the play-entry prefix is the game: the client decides by prefix.
  server.Get(R"(/webgameapi/index/.*)", [&demo](const httplib::Request& req,
                                               httplib::Response& res) {
    // Each request is a game session on a real server: a client must ask once per play entry.
    demo.Recorder().CountPlayEntry();
    const std::string strUid = QueryValue(req, "uid");
    const std::string strPayUrl = demo.OriginFor(req) + "/?appkey=" + zqgame::build::kPayAppKey +
                                  "&from=game&uid=" + PercentEncode(strUid);
    res.set_content(PlayPageHtml(strUid, QueryValue(req, "server"), strPayUrl,
                                 PageDriverScript(demo.Options().bDrive, "play")),
                    kHtml);
  });

  // Official site, customer service and payment landing share "/"; the query tells them apart.
  server.Get("/", [](const httplib::Request& req, httplib::Response& res) {
    std::string strTitle = "苍岚剑途 · 官方网站";
    std::string strLead = "游戏官网。客户端的「官网」按钮打开这里。";
    if (HasQueryValue(req, "appkey")) {
      strTitle = "苍岚剑途 · 充值中心";
      strLead = "充值落地页。appkey 与来源参数如下。";
    } else if (HasQueryValue(req, "kf")) {
      strTitle = "苍岚剑途 · 客服中心";
      strLead = "客服页。客户端的「客服」按钮打开这里。";
    }
    res.set_content(QueryEchoPageHtml(strTitle, strLead, QueryOf(req)), kHtml);
  });

  server.Get("/cate/plant", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(QueryEchoPageHtml("苍岚剑途 · 玩家论坛", "论坛版块页。客户端的「论坛」按钮打开这里。",
                                      QueryOf(req)),
                    kHtml);
  });

  server.Get("/popup", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(QueryEchoPageHtml("弹出窗口 · 站内", "游戏页在本站地址上打开的新窗口。",
                                      QueryOf(req)),
                    kHtml);
  });

  server.Get("/outside", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(QueryEchoPageHtml("弹出窗口 · 站外",
                                      "游戏页打开的「站外」地址：主机名与游戏站点不同，但仍由本机演示服务应答。",
                                      QueryOf(req)),
                    kHtml);
  });

  server.Get("/frame", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(CommandFramePageHtml(QueryOf(req)), kHtml);
  });

  server.Get(R"(/download/([A-Za-z0-9_.-]+\.txt))",
             [&demo](const httplib::Request& req, httplib::Response& res) {
               const std::string strName = req.matches[1];
               demo.Recorder().CountDownload();
               res.set_header("Content-Disposition", "attachment; filename=\"" + strName + "\"");
               res.set_content(GuideText(strName), "text/plain; charset=utf-8");
             });

  server.Get("/status", [&demo](const httplib::Request&, httplib::Response& res) {
    res.set_content(StatusPageHtml(demo.Recorder().Snapshot(), demo.BaseUrl()), kHtml);
  });
}
