// The plain pages in the house style - deep azure night sky, gold trim - and the status
// report. The login and play pages build richer documents on the same palette. The status
// report comes twice, as JSON for scripts and tests and as a page for a person checking what
// the client sent; both read one snapshot, so they always agree.
#include <initializer_list>
#include <string>
#include <vector>

#include "Escape.h"
#include "Pages.h"

namespace {

constexpr const char* kThemeCss = R"CSS(
:root {
  --sky-deep: #06101f; --sky: #0c2140; --azure: #17406e; --azure-light: #2f6fae;
  --gold: #d9b45a; --gold-light: #f4dc94; --ink: #e8eef7; --ink-dim: #9fb3cc; --danger: #ff8a7a;
}
* { box-sizing: border-box; }
html, body { margin: 0; height: 100%; }
body {
  font-family: "Noto Sans CJK SC", "Noto Sans SC", "PingFang SC", "Microsoft YaHei", sans-serif;
  color: var(--ink);
  background: radial-gradient(ellipse at 50% -20%, var(--azure) 0%, var(--sky) 45%, var(--sky-deep) 100%);
  background-attachment: fixed;
}
a { color: var(--gold-light); }
h1, h2 { font-weight: 600; letter-spacing: 0.12em; color: var(--gold-light);
  text-shadow: 0 0 12px rgba(217, 180, 90, 0.45); }
.frame { max-width: 860px; margin: 0 auto; padding: 32px 24px 48px; }
.card {
  background: linear-gradient(180deg, rgba(23, 64, 110, 0.55), rgba(6, 16, 31, 0.85));
  border: 1px solid rgba(217, 180, 90, 0.55); border-radius: 10px;
  box-shadow: 0 0 0 1px rgba(0, 0, 0, 0.4), 0 12px 40px rgba(0, 0, 0, 0.55),
    inset 0 0 30px rgba(47, 111, 174, 0.25);
  padding: 20px 24px; margin: 16px 0;
}
.card h2 { margin: 0 0 12px; font-size: 18px; }
.lead { color: var(--ink-dim); }
table { border-collapse: collapse; width: 100%; font-size: 14px; }
th, td { text-align: left; padding: 6px 10px; border-bottom: 1px solid rgba(217, 180, 90, 0.2);
  vertical-align: top; word-break: break-all; }
th { color: var(--gold); font-weight: 500; white-space: nowrap; }
code, .mono { font-family: "Noto Sans Mono", "DejaVu Sans Mono", monospace; font-size: 13px; }
.btn {
  display: inline-block; cursor: pointer; border-radius: 6px; padding: 8px 16px; font-size: 14px;
  color: #2a1a00; text-decoration: none; border: 1px solid #f8e6b0;
  background: linear-gradient(180deg, var(--gold-light), var(--gold) 60%, #a9822f);
  box-shadow: 0 2px 8px rgba(0, 0, 0, 0.45);
}
.btn:hover { filter: brightness(1.08); }
.btn.ghost { color: var(--gold-light); background: rgba(6, 16, 31, 0.6); border-color: var(--gold); }
.empty { color: var(--ink-dim); font-style: italic; }
footer { margin-top: 24px; color: var(--ink-dim); font-size: 12px; text-align: center; }
)CSS";

}  // namespace

const char* ThemeCss() { return kThemeCss; }

std::string FramePage(const std::string& strTitle, const std::string& strBodyHtml) {
  std::string out;
  out += "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>" + HtmlEscape(strTitle) + " - 苍岚剑途</title>\n<style>";
  out += kThemeCss;
  out += "</style>\n</head>\n<body>\n<div class=\"frame\">\n";
  out += strBodyHtml;
  out += "<footer>苍岚剑途 · 本地演示服务</footer>\n</div>\n</body>\n</html>\n";
  return out;
}

std::string QueryEchoPageHtml(const std::string& strTitle, const std::string& strLead,
                              const QueryList& query) {
  std::string body = "<h1>" + HtmlEscape(strTitle) + "</h1>\n";
  body += "<p class=\"lead\">" + HtmlEscape(strLead) + "</p>\n";
  body += "<div class=\"card\">\n<h2>收到的参数</h2>\n";
  if (query.empty()) {
    body += "<p class=\"empty\">本次访问没有带任何查询参数。</p>\n";
  } else {
    body += "<table id=\"query\">\n<tr><th>参数</th><th>值</th></tr>\n";
    for (const auto& [strKey, strValue] : query)
      body += "<tr><td class=\"mono\">" + HtmlEscape(strKey) + "</td><td class=\"mono\">" +
              HtmlEscape(strValue) + "</td></tr>\n";
    body += "</table>\n";
  }
  body += "</div>\n";
  return FramePage(strTitle, body);
}

std::string NotFoundPageHtml(const std::string& strPath) {
  const std::string body = "<h1>此路不通</h1>\n<div class=\"card\"><p>演示服务上没有 <code>" +
                           HtmlEscape(strPath) +
                           "</code> 这个页面。</p><p><a class=\"btn ghost\" href=\"/status\">"
                           "查看服务状态</a></p></div>\n";
  return FramePage("页面不存在", body);
}

namespace {

// Writes "key":value pairs into one JSON object, commas handled.
class CJsonObject {
 public:
  CJsonObject& Str(const char* pszKey, const std::string& strValue) {
    return Raw(pszKey, JsonQuote(strValue));
  }
  CJsonObject& Raw(const char* pszKey, const std::string& strJson) {
    m_strOut += (m_strOut.size() > 1 ? "," : "") + JsonQuote(pszKey) + ":" + strJson;
    return *this;
  }
  std::string Close() { return m_strOut + "}"; }

 private:
  std::string m_strOut = "{";
};

template <typename List, typename Fn>
std::string JsonArray(const List& list, Fn toJson) {
  std::string out = "[";
  for (const auto& item : list) out += (out.size() > 1 ? "," : "") + toJson(item);
  return out + "]";
}

std::string AnswerJson(const SAnswerRecord& a) {
  CJsonObject o;
  o.Str("time", a.strTime).Str("command", a.strCommand).Str("callback", a.strCallback);
  o.Str("value", a.strValue).Raw("processList", a.bProcessList ? "true" : "false");
  if (a.bProcessList) {
    o.Str("plain", a.strPlain);
    o.Raw("folders", JsonArray(a.folders, [](const std::string& s) { return JsonQuote(s); }));
  }
  return o.Close();
}

// One table of a status section: the header cells, then one row per record.
template <typename List, typename Fn>
std::string HtmlSection(const char* pszTitle, const char* pszId,
                        std::initializer_list<const char*> headers, const List& list, Fn cells) {
  std::string out = "<div class=\"card\" id=\"" + std::string(pszId) + "\">\n<h2>" +
                    HtmlEscape(pszTitle) + "（" + std::to_string(list.size()) + "）</h2>\n";
  if (list.empty()) return out + "<p class=\"empty\">暂无记录。</p>\n</div>\n";
  out += "<table>\n<tr>";
  for (const char* pszHeader : headers) out += "<th>" + HtmlEscape(pszHeader) + "</th>";
  out += "</tr>\n";
  // Newest first: a person refreshing the page wants the latest request at the top.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    out += "<tr>";
    for (const std::string& strCell : cells(*it))
      out += "<td class=\"mono\">" + HtmlEscape(strCell) + "</td>";
    out += "</tr>\n";
  }
  return out + "</table>\n</div>\n";
}

using Cells = std::vector<std::string>;

}  // namespace

std::string StatusJson(const SDemoSnapshot& s, const std::string& strBaseUrl) {
  CJsonObject root;
  root.Str("baseUrl", strBaseUrl).Str("started", s.strStarted);
  root.Raw("logins", JsonArray(s.logins, [](const SLoginRecord& r) {
    return CJsonObject().Str("time", r.strTime).Str("account", r.strAccount).Str("uid", r.strUid)
        .Str("token", r.strToken).Close();
  }));
  root.Raw("tokens", JsonArray(s.tokens, [](const STokenRecord& r) {
    return CJsonObject().Str("time", r.strTime).Str("uid", r.strUid).Str("token", r.strToken).Close();
  }));
  root.Raw("heartbeats", JsonArray(s.heartbeats, [](const SHeartbeatRecord& r) {
    return CJsonObject().Str("time", r.strTime).Str("uid", r.strUid).Str("mac", r.strMac)
        .Str("version", r.strVersion).Str("query", r.strQuery).Close();
  }));
  root.Raw("tokenLinks", JsonArray(s.tokenLinks, [](const STokenLinkRecord& r) {
    return CJsonObject().Str("time", r.strTime).Str("uid", r.strUid).Str("token", r.strToken)
        .Str("gourl", r.strGoUrl).Str("query", r.strQuery).Close();
  }));
  root.Raw("answers", JsonArray(s.answers, AnswerJson));
  root.Raw("events", JsonArray(s.events, [](const SEventRecord& r) {
    return CJsonObject().Str("time", r.strTime).Str("kind", r.strKind).Str("detail", r.strDetail)
        .Close();
  }));
  root.Raw("configFetches", JsonArray(s.configFetches, [](const SConfigRecord& r) {
    return CJsonObject().Str("time", r.strTime).Str("variant", r.strVariant).Str("origin", r.strBase)
        .Close();
  }));
  root.Raw("downloads", std::to_string(s.nDownloads));
  root.Raw("playEntries", std::to_string(s.nPlayEntries));
  return root.Close() + "\n";
}

std::string StatusPageHtml(const SDemoSnapshot& s, const std::string& strBaseUrl) {
  std::string body = "<h1>演示服务状态</h1>\n<p class=\"lead\">" + HtmlEscape(strBaseUrl) +
                     " · 启动于 " + HtmlEscape(s.strStarted) + " · 下载 " +
                     std::to_string(s.nDownloads) + " 次 · 游戏入口 " + std::to_string(s.nPlayEntries) +
                     " 次 · <a href=\"/api/status\">JSON</a> · 每 5 秒自动刷新</p>\n";
  body += HtmlSection("登录", "logins", {"时间", "账号", "uid", "token"}, s.logins,
                      [](const SLoginRecord& r) { return Cells{r.strTime, r.strAccount, r.strUid, r.strToken}; });
  body += HtmlSection("心跳", "heartbeats", {"时间", "uid", "mac", "version", "完整查询"}, s.heartbeats,
                      [](const SHeartbeatRecord& r) {
                        return Cells{r.strTime, r.strUid, r.strMac, r.strVersion, r.strQuery};
                      });
  body += HtmlSection("带凭据的链接", "token-links", {"时间", "uid", "token", "gourl"}, s.tokenLinks,
                      [](const STokenLinkRecord& r) { return Cells{r.strTime, r.strUid, r.strToken, r.strGoUrl}; });
  body += HtmlSection("客户端回传", "answers", {"时间", "回调", "command", "value", "解密结果"}, s.answers,
                      [](const SAnswerRecord& r) {
                        return Cells{r.strTime, r.strCallback, r.strCommand, r.strValue,
                                     r.bProcessList ? r.strPlain : std::string("-")};
                      });
  body += HtmlSection("发放的令牌", "tokens", {"时间", "uid", "token"}, s.tokens,
                      [](const STokenRecord& r) { return Cells{r.strTime, r.strUid, r.strToken}; });
  body += HtmlSection("页面事件", "events", {"时间", "类型", "内容"}, s.events,
                      [](const SEventRecord& r) { return Cells{r.strTime, r.strKind, r.strDetail}; });
  body += HtmlSection("配置拉取", "config-fetches", {"时间", "变体", "地址前缀"}, s.configFetches,
                      [](const SConfigRecord& r) {
                        return Cells{r.strTime, r.strVariant, r.strBase};
                      });
  std::string page = FramePage("服务状态", body);
  // A person leaves this open beside the client; refresh it without a script.
  const size_t nHead = page.find("<meta charset=\"utf-8\">");
  page.insert(nHead, "<meta http-equiv=\"refresh\" content=\"5\">\n");
  return page;
}

std::string TokenLinkPageHtml(const STokenLinkRecord& r) {
  std::string body = "<h1>账号中心 · 凭据中转</h1>\n";
  body += "<p class=\"lead\">客户端带着登录凭据打开了这个地址；真实服务会校验凭据后跳转到目标页。</p>\n";
  body += "<div class=\"card\">\n<table id=\"credentials\">\n";
  body += "<tr><th>uid</th><td class=\"mono\" id=\"uid\">" + HtmlEscape(r.strUid) + "</td></tr>\n";
  body += "<tr><th>token</th><td class=\"mono\" id=\"token\">" + HtmlEscape(r.strToken) + "</td></tr>\n";
  body += "<tr><th>gourl</th><td class=\"mono\" id=\"gourl\">" + HtmlEscape(r.strGoUrl) + "</td></tr>\n";
  body += "<tr><th>完整查询</th><td class=\"mono\">" + HtmlEscape(r.strQuery) + "</td></tr>\n";
  body += "</table>\n";
  if (IsHttpUrl(r.strGoUrl)) {
    body += "<p><a class=\"btn\" id=\"go\" href=\"" + HtmlEscape(r.strGoUrl) + "\">前往目标页</a></p>\n";
  } else {
    body += "<p class=\"empty\">gourl 不是 http(s) 地址，不提供跳转。</p>\n";
  }
  body += "</div>\n";
  return FramePage("凭据中转", body);
}
