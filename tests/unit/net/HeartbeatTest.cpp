#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestHttpServer.h"
#include "app/ClientContext.h"
#include "net/Heartbeat.h"
#include "support/WideText.h"

namespace {

constexpr DWORD kPatienceMs = 10000;  // only ever reached when something is broken
const std::string kUid = "12345";
const std::string kMac = "00%3A1A%3A2B%3A3C%3A4D%3A5E%2300%3A50%3A56%3AC0%3A00%3A08";
const std::string kToken = "tok-SECRET-7f3a";

std::wstring W(const std::string& s) { return testtext::Wide(s); }

// Lets the test hold the server's answer: a handler passing a closed gate waits there, so the
// client's request stays in flight until the test opens it.
struct SGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool bOpen = true;
  int nEntered = 0;

  void Pass() {
    std::unique_lock<std::mutex> lock(mutex);
    ++nEntered;
    changed.notify_all();
    changed.wait(lock, [&] { return bOpen; });
  }
  void Set(bool bNowOpen) {
    std::lock_guard<std::mutex> lock(mutex);
    bOpen = bNowOpen;
    changed.notify_all();
  }
  bool WaitEntered(int nCount) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(kPatienceMs),
                            [&] { return nEntered >= nCount; });
  }
};

class HeartbeatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_server.Get(".*", [pGate = m_pGate](const httplib::Request&, httplib::Response& response) {
      pGate->Pass();
      response.set_content("ok", "text/plain");
    });
    ASSERT_TRUE(m_server.Start());
    m_context.m_strToken = W(kToken).c_str();
    m_context.m_strUid = W(kUid).c_str();
    m_context.m_strMac = W(kMac).c_str();
    m_context.m_strHeartbeatUrl = m_server.Url("/h").c_str();
  }
  // A failed test must not leave the server's destructor waiting on a closed gate.
  void TearDown() override { m_pGate->Set(true); }

  // What every heartbeat request must look like at the server: the path of the address, the
  // uid and MAC as stored, the version, and no trace of the token anywhere in it.
  void ExpectHeartbeatRequest(const SRecordedRequest& request, const std::string& strPath) {
    EXPECT_EQ(request.strTarget, strPath + "?uid=" + kUid + "&mac=" + kMac + "&version=1.0.0.1");
    EXPECT_EQ(request.strTarget.find(kToken), std::string::npos);
    for (const auto& header : request.headers) {
      EXPECT_EQ(header.second.find(kToken), std::string::npos) << header.first;
    }
  }

  std::shared_ptr<SGate> m_pGate = std::make_shared<SGate>();
  CTestHttpServer m_server;
  CClientContext m_context;
  CHeartbeat m_heartbeat;  // declared last: shut down before the server goes
};

// The main window's way: increment the process-wide count, then step.
TEST_F(HeartbeatTest, RequestsGoOutAtTheFourthNinthAndFourteenthTick) {
  ASSERT_EQ(g_nTimerTicks, 1);
  std::vector<int> sentAt;
  for (int nTick = 1; nTick <= 15; ++nTick) {
    ++g_nTimerTicks;
    EHeartbeatStep eStep = HeartbeatStep(m_context, g_nTimerTicks);
    if (eStep == EHeartbeatStep::Sent) {
      sentAt.push_back(nTick);
      ASSERT_TRUE(HeartbeatWaitIdle(kPatienceMs));
    } else {
      EXPECT_EQ(eStep, EHeartbeatStep::NotDue) << "tick " << nTick;
    }
  }
  g_nTimerTicks = 1;
  EXPECT_EQ(sentAt, (std::vector<int>{4, 9, 14}));
  std::vector<SRecordedRequest> requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const SRecordedRequest& request : requests) ExpectHeartbeatRequest(request, "/h");
}

TEST_F(HeartbeatTest, NothingIsSentWhileLoggedOutAndTheNextFifthTickAfterLoginSends) {
  m_context.m_strToken = L"";
  for (int nCount = 2; nCount <= 12; ++nCount) {
    EXPECT_EQ(m_heartbeat.Step(m_context, nCount), EHeartbeatStep::NoToken) << nCount;
  }
  m_context.m_strToken = W(kToken).c_str();
  EXPECT_EQ(m_heartbeat.Step(m_context, 13), EHeartbeatStep::NotDue);
  EXPECT_EQ(m_heartbeat.Step(m_context, 14), EHeartbeatStep::NotDue);
  EXPECT_EQ(m_heartbeat.Step(m_context, 15), EHeartbeatStep::Sent);
  ASSERT_TRUE(m_heartbeat.WaitIdle(kPatienceMs));
  EXPECT_EQ(m_server.RequestCount(), 1u);
}

// The configuration may move the heartbeat only within the game's domain, which is the
// service origin's host while ZQGAME_SERVICE_ORIGIN is set: 127.0.0.1 here, where the test
// servers listen. The variable is put back as it was.
class CServiceOriginOverride {
 public:
  explicit CServiceOriginOverride(const char* pszOrigin) {
    if (const char* pszSaved = std::getenv(kName)) m_saved = pszSaved;
    setenv(kName, pszOrigin, 1);
  }
  ~CServiceOriginOverride() {
    if (m_saved)
      setenv(kName, m_saved->c_str(), 1);
    else
      unsetenv(kName);
  }
  CServiceOriginOverride(const CServiceOriginOverride&) = delete;
  CServiceOriginOverride& operator=(const CServiceOriginOverride&) = delete;

 private:
  static constexpr const char* kName = "ZQGAME_SERVICE_ORIGIN";
  std::optional<std::string> m_saved;
};

TEST_F(HeartbeatTest, UsesTheAddressTheRemoteConfigurationGave) {
  CServiceOriginOverride origin("http://127.0.0.1");
  CTestHttpServer config;
  const std::wstring strHeart = m_server.Url("/remote/h");
  config.Serve("/xml.php", "<r><url heart=\"" + testtext::Utf8(strHeart) + "\"/></r>");
  ASSERT_TRUE(config.Start());
  m_context.LoadRemoteConfig(config.Url("/xml.php").c_str());

  EXPECT_EQ(m_heartbeat.Step(m_context, 5), EHeartbeatStep::Sent);
  ASSERT_TRUE(m_heartbeat.WaitIdle(kPatienceMs));
  std::vector<SRecordedRequest> requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  ExpectHeartbeatRequest(requests[0], "/remote/h");
}

// The uid is a page's value: one holding "&" and "=" must stay the one uid field instead of
// adding fields the service would read as the client's.
TEST_F(HeartbeatTest, AUidWithQueryCharactersStaysOneField) {
  m_context.m_strUid = L"a&evil=1";
  EXPECT_EQ(m_heartbeat.Step(m_context, 5), EHeartbeatStep::Sent);
  ASSERT_TRUE(m_heartbeat.WaitIdle(kPatienceMs));
  std::vector<SRecordedRequest> requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].strTarget, "/h?uid=a%26evil%3D1&mac=" + kMac + "&version=1.0.0.1");
}

// The server holds the first request for as long as the test likes; the window's thread
// must go on ticking meanwhile, and the due tick that finds it unfinished is dropped.
TEST_F(HeartbeatTest, AHeldRequestNeitherBlocksTheTicksNorGetsASecondOneBesideIt) {
  m_pGate->Set(false);
  EXPECT_EQ(m_heartbeat.Step(m_context, 5), EHeartbeatStep::Sent);
  ASSERT_TRUE(m_pGate->WaitEntered(1));  // the request is at the server, unanswered
  EXPECT_FALSE(m_heartbeat.WaitIdle(50));
  for (int nCount = 6; nCount <= 9; ++nCount) {
    EXPECT_EQ(m_heartbeat.Step(m_context, nCount), EHeartbeatStep::NotDue);
  }
  EXPECT_EQ(m_heartbeat.Step(m_context, 10), EHeartbeatStep::Busy);

  m_pGate->Set(true);
  ASSERT_TRUE(m_heartbeat.WaitIdle(kPatienceMs));
  EXPECT_EQ(m_server.RequestCount(), 1u);  // the skipped tick is not sent late
  EXPECT_EQ(m_heartbeat.Step(m_context, 15), EHeartbeatStep::Sent);
  ASSERT_TRUE(m_heartbeat.WaitIdle(kPatienceMs));
  EXPECT_EQ(m_server.RequestCount(), 2u);
}

TEST_F(HeartbeatTest, DueStepsFromManyThreadsAtOnceSendOneRequest) {
  m_pGate->Set(false);
  std::vector<EHeartbeatStep> results(8);
  std::vector<std::thread> threads;
  for (EHeartbeatStep& eResult : results) {
    threads.emplace_back([&] { eResult = m_heartbeat.Step(m_context, 20); });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(m_pGate->WaitEntered(1));
  m_pGate->Set(true);
  ASSERT_TRUE(m_heartbeat.WaitIdle(kPatienceMs));
  int nSent = 0;
  for (EHeartbeatStep eResult : results) {
    if (eResult == EHeartbeatStep::Sent) {
      ++nSent;
    } else {
      EXPECT_EQ(eResult, EHeartbeatStep::Busy);
    }
  }
  EXPECT_EQ(nSent, 1);
  EXPECT_EQ(m_server.RequestCount(), 1u);
}

TEST_F(HeartbeatTest, ShutdownLeavesAStuckRequestBehindAndStopsLaterSteps) {
  m_pGate->Set(false);
  ASSERT_EQ(m_heartbeat.Step(m_context, 5), EHeartbeatStep::Sent);
  ASSERT_TRUE(m_pGate->WaitEntered(1));
  m_heartbeat.Shutdown(0);  // returns with the request still held
  EXPECT_EQ(m_heartbeat.Step(m_context, 10), EHeartbeatStep::Unavailable);
  m_pGate->Set(true);
  EXPECT_TRUE(m_heartbeat.WaitIdle(kPatienceMs));  // the worker left behind still finishes
  EXPECT_EQ(m_server.RequestCount(), 1u);
}

// The worker outlives its object here; under AddressSanitizer any use of the destroyed
// object by the finishing worker is reported.
TEST_F(HeartbeatTest, DestroyingItWithARequestInFlightIsSafe) {
  m_pGate->Set(false);
  auto pHeartbeat = std::make_unique<CHeartbeat>();
  ASSERT_EQ(pHeartbeat->Step(m_context, 5), EHeartbeatStep::Sent);
  ASSERT_TRUE(m_pGate->WaitEntered(1));
  pHeartbeat.reset();
  m_pGate->Set(true);
  // A second heartbeat's request proves the server answered the first one's by now.
  ASSERT_EQ(m_heartbeat.Step(m_context, 10), EHeartbeatStep::Sent);
  ASSERT_TRUE(m_heartbeat.WaitIdle(kPatienceMs));
  EXPECT_EQ(m_server.RequestCount(), 2u);
}

}  // namespace
