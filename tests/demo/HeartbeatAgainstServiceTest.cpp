// The client's heartbeat against the demo service: what the service records is what a real
// heartbeat service would see.
#include <string>

#include "DemoTestSupport.h"
#include "app/ClientContext.h"
#include "net/Heartbeat.h"
#include "support/WideText.h"

namespace demotest {
namespace {

using testtext::Wide;

TEST_F(DemoService, HeartbeatsGoOutOnEveryFifthCountOnlyWhileLoggedIn) {
  CClientContext context;
  context.m_strHeartbeatUrl = Wide(Base() + "/micro/heartbeat/h").c_str();
  context.m_strUid = L"10086";
  context.m_strMac = L"00%3A1A%3A2B%3A3C%3A4D%3A5E";
  CHeartbeat heartbeat;

  int nTicks = 1;
  auto tick = [&] {
    ++nTicks;
    heartbeat.Step(context, nTicks);
    ASSERT_TRUE(heartbeat.WaitIdle(10000));
  };
  // Not logged in: the tick whose count is 5 sends nothing.
  for (int i = 0; i < 4; ++i) tick();
  EXPECT_EQ(Status()["heartbeats"].items.size(), 0u);

  // Logged in from here: counts 10 and 15 are due.
  context.SetToken(L"token-abc");
  for (int i = 0; i < 10; ++i) tick();
  SJson heartbeats = Status()["heartbeats"];
  ASSERT_EQ(heartbeats.items.size(), 2u);
  for (const SJson& beat : heartbeats.items) {
    EXPECT_EQ(beat["uid"].s, "10086");
    EXPECT_EQ(beat["mac"].s, "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(beat["version"].s, "1.0.0.1");
    EXPECT_EQ(beat["query"].s.find("token"), std::string::npos) << "the token is never sent";
  }
  heartbeat.Shutdown(1000);
}

}  // namespace
}  // namespace demotest
