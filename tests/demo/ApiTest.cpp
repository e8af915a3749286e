// The pages' calls: login, fresh tokens, the client's answers (the process list deciphered)
// and page events, and how they show up in /api/status.
#include <string>
#include <thread>
#include <vector>

#include "DemoTestSupport.h"
#include "app/StringCipher.h"

namespace {

using demotest::Contains;
using demotest::DemoService;
using demotest::ParseJsonOrFail;
using demotest::SJson;

TEST_F(DemoService, LoginGivesUidAndTokenAndIsRecorded) {
  auto res = PostJson("/api/login", R"({"account":"云天河","password":"secret"})");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  const SJson login = ParseJsonOrFail(res->body);
  EXPECT_TRUE(login["ok"].b);
  EXPECT_EQ(login["account"].s, "云天河");
  EXPECT_FALSE(login["uid"].s.empty());
  EXPECT_EQ(login["token"].s.size(), 32u);

  // An HTML form works too, and gives the same player the same uid.
  auto form = m_pClient->Post("/api/login", httplib::Params{{"account", "云天河"}, {"password", "x"}});
  ASSERT_TRUE(form);
  const SJson again = ParseJsonOrFail(form->body);
  EXPECT_EQ(again["uid"].s, login["uid"].s);
  EXPECT_NE(again["token"].s, login["token"].s);

  const SJson status = Status();
  ASSERT_EQ(status["logins"].items.size(), 2u);
  EXPECT_EQ(status["logins"][0]["account"].s, "云天河");
  EXPECT_EQ(status["logins"][0]["uid"].s, login["uid"].s);
  EXPECT_EQ(status["logins"][0]["token"].s, login["token"].s);
  EXPECT_FALSE(Contains(GetOk("/api/status"), "secret")) << "passwords are never recorded";
}

TEST_F(DemoService, LoginWithoutAccountOrPasswordIsRefusedWithAMessage) {
  struct SCase {
    const char* pszBody;
    const char* pszError;
  };
  const std::vector<SCase> cases = {
      {R"({"account":"","password":"x"})", "请输入账号"},
      {R"({"account":"   ","password":"x"})", "请输入账号"},
      {R"({"password":"x"})", "请输入账号"},
      {R"({"account":"a","password":""})", "请输入密码"},
      {R"({"account":"a"})", "请输入密码"},
      {R"({"account":)", "请求格式不正确"},
  };
  for (const SCase& c : cases) {
    auto res = PostJson("/api/login", c.pszBody);
    ASSERT_TRUE(res) << c.pszBody;
    EXPECT_EQ(res->status, 400) << c.pszBody;
    const SJson j = ParseJsonOrFail(res->body);
    EXPECT_FALSE(j["ok"].b) << c.pszBody;
    EXPECT_EQ(j["error"].s, c.pszError) << c.pszBody;
  }
  EXPECT_TRUE(Status()["logins"].items.empty());
}

TEST_F(DemoService, TokenEndpointIssuesAFreshTokenEachTime) {
  const SJson first = ParseJsonOrFail(GetOk("/api/token?uid=12345678"));
  const SJson second = ParseJsonOrFail(GetOk("/api/token?uid=12345678"));
  EXPECT_EQ(first["uid"].s, "12345678");
  EXPECT_EQ(first["token"].s.size(), 32u);
  EXPECT_NE(first["token"].s, second["token"].s);
  const SJson status = Status();
  ASSERT_EQ(status["tokens"].items.size(), 2u);
  EXPECT_EQ(status["tokens"][1]["token"].s, second["token"].s);
}

TEST_F(DemoService, ProcessListAnswerIsRecordedDeciphered) {
  const std::string strPlain = "/usr/bin/|/opt/苍岚剑途/|/home/player/.local/bin/|";
  const std::string strSealed = EncryptString(strPlain);
  auto res = PostJson("/api/answer", "{\"command\":\"GetProcessList\",\"value\":\"" + strSealed +
                                         "\",\"callback\":\"ReturnProcessList\"}");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  const SJson reply = ParseJsonOrFail(res->body);
  EXPECT_TRUE(reply["processList"].b);
  EXPECT_EQ(reply["plain"].s, strPlain);
  ASSERT_EQ(reply["folders"].items.size(), 3u);
  EXPECT_EQ(reply["folders"][1].s, "/opt/苍岚剑途/");

  const SJson answer = Status()["answers"][0];
  EXPECT_EQ(answer["command"].s, "GetProcessList");
  EXPECT_EQ(answer["value"].s, strSealed);
  EXPECT_EQ(answer["plain"].s, strPlain);
  EXPECT_EQ(answer["folders"].items.size(), 3u);
  EXPECT_TRUE(Contains(GetOk("/status"), "/home/player/.local/bin/"));
}

TEST_F(DemoService, AnswersOtherThanTheProcessListAreKeptAsSent) {
  // The MAC answer must not be run through the cipher, and damaged cipher text must neither
  // crash the service nor stop the answer being recorded.
  auto mac = m_pClient->Post("/api/answer",
                             httplib::Params{{"command", "GetMac"}, {"value", "00:1A:2B:3C:4D:5E"},
                                             {"callback", "ReturnMac"}});
  ASSERT_TRUE(mac);
  EXPECT_FALSE(ParseJsonOrFail(mac->body)["processList"].b);
  auto damaged = PostJson("/api/answer", R"({"command":"GetProcessList","value":"@@not base64@@"})");
  ASSERT_TRUE(damaged);
  EXPECT_EQ(damaged->status, 200);
  EXPECT_TRUE(ParseJsonOrFail(damaged->body)["processList"].b);

  const SJson answers = Status()["answers"];
  ASSERT_EQ(answers.items.size(), 2u);
  EXPECT_EQ(answers[0]["value"].s, "00:1A:2B:3C:4D:5E");
  EXPECT_EQ(answers[0]["callback"].s, "ReturnMac");
  EXPECT_FALSE(answers[0].Has("plain"));
  EXPECT_EQ(answers[1]["value"].s, "@@not base64@@");

  auto empty = PostJson("/api/answer", R"({"value":"x"})");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->status, 400);
}

TEST_F(DemoService, PageEventsAreRecorded) {
  ASSERT_TRUE(PostJson("/api/event", R"({"kind":"confirm","detail":"yes"})"));
  auto missing = PostJson("/api/event", R"({"detail":"no kind"})");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 400);
  const SJson events = Status()["events"];
  ASSERT_EQ(events.items.size(), 1u);
  EXPECT_EQ(events[0]["kind"].s, "confirm");
  EXPECT_EQ(events[0]["detail"].s, "yes");
}

TEST_F(DemoService, ConcurrentRequestsAreAllRecorded) {
  constexpr int kThreads = 8, kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      httplib::Client client("127.0.0.1", m_pServer->Port());
      for (int i = 0; i < kEach; ++i) {
        const std::string strPath =
            "/micro/heartbeat/h?uid=" + std::to_string(t) + "&mac=m&version=" + std::to_string(i);
        auto res = client.Get(strPath.c_str());
        EXPECT_TRUE(res && res->status == 200);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(Status()["heartbeats"].items.size(), static_cast<size_t>(kThreads * kEach));
}

}  // namespace
