// The escaping and parsing helpers every echoed value passes through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoRecorder.h"
#include "Escape.h"
#include "RequestFields.h"

namespace {

struct SEscapeCase {
  const char* pszName;
  std::string strIn;
  std::string strHtml;
  std::string strJson;
};

TEST(DemoEscape, HtmlAndJsonNeutraliseMarkupQuotesAndBadBytes) {
  const std::vector<SEscapeCase> cases = {
      {"plain", "abc 123", "abc 123", "\"abc 123\""},
      {"script tag", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
       "\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""},
      {"attribute breakout", "\" onload='x' &", "&quot; onload=&#39;x&#39; &amp;",
       "\"\\\" onload='x' \\u0026\""},
      {"backslash and controls", std::string("a\\b\n\x01", 5), std::string("a\\b\n\x01", 5),
       "\"a\\\\b\\n\\u0001\""},
      {"chinese kept", "苍岚剑途", "苍岚剑途", "\"苍岚剑途\""},
      {"line separator", "a\xE2\x80\xA8z", "a\xE2\x80\xA8z", "\"a\\u2028z\""},
      {"invalid utf-8", "a\xFF\xC3", "a\xEF\xBF\xBD\xEF\xBF\xBD", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"surrogate half", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const SEscapeCase& c : cases) {
    EXPECT_EQ(HtmlEscape(c.strIn), c.strHtml) << c.pszName;
    EXPECT_EQ(JsonQuote(c.strIn), c.strJson) << c.pszName;
  }
}

TEST(DemoEscape, OnlyHttpAddressesCountAsLinks) {
  for (const char* psz : {"http://a/", "HTTPS://a.example/x?y=1", "http://127.0.0.1:1"})
    EXPECT_TRUE(IsHttpUrl(psz)) << psz;
  for (const char* psz : {"javascript:alert(1)", "data:text/html,x", "//evil/", "/relative",
                          "http://", "ftp://a/", " http://a/", ""})
    EXPECT_FALSE(IsHttpUrl(psz)) << psz;
}

TEST(DemoEscape, TemplateValuesAreNotExpandedAgain) {
  // A value that looks like a placeholder must stay text, or a query could pull other
  // values (or the raw, unescaped ones) into the page.
  EXPECT_EQ(FillTemplate("<b>{{A}}</b>{{B}}{{C}}", {{"A", "{{B}}"}, {"B", "2"}}),
            "<b>{{B}}</b>2{{C}}");
  EXPECT_EQ(FillTemplate("tail {{A", {{"A", "x"}}), "tail {{A");
}

TEST(DemoEscape, PercentEncodeLeavesOnlyUnreservedCharacters) {
  EXPECT_EQ(PercentEncode("a-Z_0.~"), "a-Z_0.~");
  EXPECT_EQ(PercentEncode("1&x=<y> 剑"), "1%26x%3D%3Cy%3E%20%E5%89%91");
}

struct SJsonCase {
  const char* pszBody;
  bool bOk;
  FieldMap expected;
};

TEST(DemoRequestFields, FlatJsonObjectsParseAndAnythingElseIsRefused) {
  const std::vector<SJsonCase> cases = {
      {"{}", true, {}},
      {R"( {"command":"GetMac", "value":"00:1A"} )", true, {{"command", "GetMac"}, {"value", "00:1A"}}},
      {R"({"a":"\"\\\/\n\u0041\u5251\ud83d\ude00"})", true, {{"a", "\"\\/\nA剑\xF0\x9F\x98\x80"}}},
      {R"({"n":12.5,"t":true,"z":null})", true, {{"n", "12.5"}, {"t", "true"}, {"z", "null"}}},
      {R"({"a":{"b":"c"}})", false, {}},
      {R"({"a":["b"]})", false, {}},
      {R"({"a":"b",})", false, {}},
      {R"({"a":"b"} x)", false, {}},
      {R"({"a":"\ud800"})", false, {}},
      {R"({"a":"\q"})", false, {}},
      {R"({"a":"unterminated)", false, {}},
      {R"({"a":nope})", false, {}},
      {"", false, {}},
  };
  for (const SJsonCase& c : cases) {
    FieldMap fields{{"stale", "value"}};
    EXPECT_EQ(ParseFlatJsonObject(c.pszBody, fields), c.bOk) << c.pszBody;
    if (c.bOk) {
      EXPECT_EQ(fields, c.expected) << c.pszBody;
    }
  }
}

TEST(DemoRecorder, FoldersSplitAtBarsWithoutEmptyPieces) {
  EXPECT_EQ(SplitFolders("/usr/bin/|/opt/游戏/|"),
            (std::vector<std::string>{"/usr/bin/", "/opt/游戏/"}));
  EXPECT_EQ(SplitFolders("||/a||"), (std::vector<std::string>{"/a"}));
  EXPECT_TRUE(SplitFolders("").empty());
}

TEST(DemoRecorder, UidFollowsTheAccountAndTokensAreFresh) {
  CDemoRecorder recorder;
  const SLoginRecord first = recorder.Login("李逍遥");
  const SLoginRecord again = recorder.Login("李逍遥");
  const SLoginRecord other = recorder.Login("赵灵儿");
  EXPECT_EQ(first.strUid, again.strUid);
  EXPECT_NE(first.strUid, other.strUid);
  EXPECT_EQ(first.strUid.size(), 8u);
  EXPECT_NE(first.strToken, again.strToken);
  EXPECT_EQ(first.strToken.size(), 32u);
  EXPECT_EQ(recorder.Snapshot().logins.size(), 3u);
}

TEST(DemoRecorder, KeepsOnlyTheNewestEntries) {
  CDemoRecorder recorder;
  for (size_t i = 0; i < CDemoRecorder::kMaxEntries + 5; ++i)
    recorder.AddHeartbeat({"", std::to_string(i), "", "", ""});
  const SDemoSnapshot snapshot = recorder.Snapshot();
  ASSERT_EQ(snapshot.heartbeats.size(), CDemoRecorder::kMaxEntries);
  EXPECT_EQ(snapshot.heartbeats.front().strUid, "5");
  EXPECT_EQ(snapshot.heartbeats.back().strUid, std::to_string(CDemoRecorder::kMaxEntries + 4));
}

}  // namespace
