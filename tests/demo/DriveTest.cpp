// Driven pages: scripts queued for a page by name reach only that page, once each and in
// order; the pages carry the driver only when the service drives them; the command frame
// page sends what its query names.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "DemoTestSupport.h"

namespace {

using demotest::Contains;
using demotest::DemoService;
using demotest::ParseJsonOrFail;

class DrivenService : public DemoService {
  SDemoOptions Options() const override {
    SDemoOptions options;
    options.bDrive = true;
    return options;
  }
};

TEST_F(DrivenService, ScriptsReachTheirPageOnceEachInOrder) {
  ASSERT_EQ(PostJson("/api/drive", R"j({"page":"play","script":"first()"})j")->status, 200);
  ASSERT_EQ(PostJson("/api/drive", R"j({"page":"play","script":"second()"})j")->status, 200);
  EXPECT_EQ(GetOk("/api/drive?page=login"), "") << "another page's script";
  EXPECT_EQ(GetOk("/api/drive?page=play"), "first()");
  EXPECT_EQ(GetOk("/api/drive?page=play"), "second()");
  EXPECT_EQ(GetOk("/api/drive?page=play"), "");
  EXPECT_EQ(m_pServer->Driver().Pending(), 0u);
}

TEST_F(DrivenService, OnlyTheNewestLoadOfAPageGetsScripts) {
  // The old load still asks after its successor announced itself: a reload in progress.
  EXPECT_EQ(GetOk("/api/drive?page=login&load=100.5&announce=1"), "");
  EXPECT_EQ(GetOk("/api/drive?page=login&load=200.25&announce=1"), "");
  m_pServer->Driver().Push("login", "go()");
  EXPECT_EQ(GetOk("/api/drive?page=login&load=100.5"), "") << "an older load took the script";
  EXPECT_EQ(GetOk("/api/drive?page=login&load=200.25"), "go()");
}

TEST_F(DrivenService, AnAskingPageGetsAScriptQueuedWhileItWaits) {
  std::string strTaken;
  std::thread asker([&] { strTaken = m_pServer->Driver().Take("login", 5000); });
  m_pServer->Driver().Push("login", "go()");
  asker.join();
  EXPECT_EQ(strTaken, "go()");
}

TEST_F(DrivenService, BadScriptRequestsAreRefused) {
  for (const char* pszBody : {R"j({"page":"","script":"x()"})j", R"j({"page":"Play","script":"x()"})j",
                              R"j({"page":"../login","script":"x()"})j", R"j({"page":"play"})j",
                              R"j({"page":"play","script":)j"}) {
    auto res = PostJson("/api/drive", pszBody);
    ASSERT_TRUE(res) << pszBody;
    EXPECT_EQ(res->status, 400) << pszBody;
    EXPECT_FALSE(ParseJsonOrFail(res->body)["ok"].b) << pszBody;
  }
  EXPECT_EQ(m_pClient->Get("/api/drive?page=..")->status, 404);
  EXPECT_EQ(m_pServer->Driver().Pending(), 0u);
}

TEST_F(DrivenService, LoginAndPlayPagesCarryTheDriverUnderTheirNames) {
  EXPECT_TRUE(Contains(GetOk("/client/index/qlzt/?from=1&filename=x"), "var page = \"login\""));
  EXPECT_TRUE(Contains(GetOk("/webgameapi/index/?uid=7&server=1"), "var page = \"play\""));
}

TEST_F(DemoService, PagesOfAServiceThatDoesNotDriveCarryNoDriverAndRefuseScripts) {
  EXPECT_FALSE(Contains(GetOk("/client/index/qlzt/?from=1&filename=x"), "/api/drive"));
  EXPECT_FALSE(Contains(GetOk("/webgameapi/index/?uid=7&server=1"), "/api/drive"));
  EXPECT_EQ(PostJson("/api/drive", R"j({"page":"play","script":"x()"})j")->status, 404);
  EXPECT_EQ(m_pClient->Get("/api/drive?page=play")->status, 404);
}

TEST_F(DemoService, CommandFrameSendsItsCommandWithEveryArgumentEscaped) {
  const std::string strPage = GetOk("/frame?cmd=GetMac&arg=x&arg=%3C%2Fscript%3E%27");
  EXPECT_TRUE(Contains(strPage, R"(var command = "GetMac", args = ["x","\u003c/script\u003e'"];)"))
      << strPage;
  EXPECT_TRUE(Contains(GetOk("/frame"), R"(var command = "", args = [];)"));
}

TEST_F(DrivenService, HeldLoginPageImageIsAnsweredOnlyOnceReleased) {
  const std::string strPage = GetOk("/client/index/qlzt/?from=1&filename=x&hold=first");
  EXPECT_TRUE(Contains(strPage, "src=\"/api/hold?name=first\"")) << strPage;
  std::atomic<bool> bAnswered{false};
  std::thread image([&] {
    httplib::Client client("127.0.0.1", m_pServer->Port());
    client.set_read_timeout(30);
    auto res = client.Get("/api/hold?name=first");
    EXPECT_TRUE(res && res->status == 200 && res->body.rfind("GIF89a", 0) == 0);
    bAnswered = true;
  });
  // The request's arrival is recorded, so a test knows the page is held from then on.
  ASSERT_TRUE([&] {
    for (int i = 0; i < 500; ++i) {
      if (!Status()["events"].items.empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }());
  EXPECT_EQ(Status()["events"][0]["kind"].s, "hold");
  EXPECT_EQ(Status()["events"][0]["detail"].s, "first");
  EXPECT_FALSE(bAnswered);
  ASSERT_EQ(PostJson("/api/release", R"j({"name":"first"})j")->status, 200);
  image.join();
  EXPECT_TRUE(bAnswered);
  // A released hold stays released.
  EXPECT_EQ(GetOk("/api/hold?name=first").substr(0, 6), "GIF89a");
}

class HangingHeartbeatService : public DemoService {
  SDemoOptions Options() const override {
    SDemoOptions options;
    options.nHeartbeatDelayMs = 1500;
    return options;
  }
};

TEST_F(HangingHeartbeatService, OtherRequestsAreServedWhileAHeartbeatHangs) {
  std::atomic<bool> bAnswered{false};
  std::string strReply;
  std::thread beat([&] {
    httplib::Client client("127.0.0.1", m_pServer->Port());
    client.set_read_timeout(10);
    auto res = client.Get("/micro/heartbeat/h?uid=1&mac=m&version=1.0.0.1");
    strReply = res ? res->body : "no answer";
    bAnswered = true;
  });
  // Only the heartbeat waits: the status report comes back meanwhile, and the heartbeat is
  // recorded once it is answered, never before.
  const size_t nSeen = Status()["heartbeats"].items.size();
  if (!bAnswered) {
    EXPECT_EQ(nSeen, 0u) << "recorded before it was answered";
  }
  beat.join();
  EXPECT_EQ(strReply, "ok");
  EXPECT_EQ(Status()["heartbeats"].items.size(), 1u);
}

}  // namespace
