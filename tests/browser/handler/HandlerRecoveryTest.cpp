// The page brought back by the handler itself when the engine's web process ends under it:
// a reload first, the error page when the process ends again within the window after that
// reload, and the refresh still bringing the page back from there.
#include <signal.h>

#include <cstdlib>
#include <filesystem>

#include "HandlerTestSupport.h"
#include "support/CaseName.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;
using namespace handlertest;

namespace {

constexpr char kWindowSetting[] = "ZQGAME_RECOVERY_MS";
constexpr char kPage[] = "<html><head><title>Alive</title></head><body>alive</body></html>";

// Kills every web process of this program and waits until each is gone, so what follows
// happens in processes started afterwards.
::testing::AssertionResult KillWebProcesses() {
  const std::vector<pid_t> victims = WebProcesses();
  if (victims.empty()) return ::testing::AssertionFailure() << "no web process found under this process";
  for (pid_t pid : victims) kill(pid, SIGKILL);
  const bool bGone = PumpUntil([&] {
    for (pid_t pid : victims)
      if (std::filesystem::exists("/proc/" + std::to_string(pid))) return false;
    return true;
  });
  if (!bGone) return ::testing::AssertionFailure() << "a killed web process stayed";
  return ::testing::AssertionSuccess();
}

class HandlerRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
    m_server.Serve("/page", kPage, 200, "text/html");
    ASSERT_TRUE(m_server.Start());
    m_strUrl = Narrow(m_server.Url("/page"));
    ASSERT_TRUE(Open(m_hb));
  }
  void TearDown() override {
    unsetenv(kWindowSetting);
    for (SHandlerBrowser* p : {&m_hb, &m_other})
      if (p->browser && p->browser->GetHost()->GetWindowHandle()) DestroyWindow(p->browser->GetHost()->GetWindowHandle());
  }
  ::testing::AssertionResult Open(SHandlerBrowser& hb) {
    if (!CreateWithHandler(hb, m_parent.Get(), m_strUrl)) return ::testing::AssertionFailure() << "no browser";
    return WaitForOwner(hb.owner, "LoadEnd 200 " + m_strUrl);
  }
  // Kills the web process and waits for the page's reload, which nothing but the handler
  // asks for.
  ::testing::AssertionResult KillAndSeeReload(SHandlerBrowser& hb) {
    const size_t nFrom = hb.owner.events.size();
    if (::testing::AssertionResult killed = KillWebProcesses(); !killed) return killed;
    return WaitForOwner(hb.owner, "LoadEnd 200 " + m_strUrl, nFrom);
  }

  CTestHttpServer m_server;
  CParentWindow m_parent;
  std::string m_strUrl;
  SHandlerBrowser m_hb;
  SHandlerBrowser m_other;
};

// The reloaded page is live: a script runs in it again.
TEST_F(HandlerRecovery, AKilledWebProcessReloadsThePageWithoutBeingAsked) {
  ASSERT_TRUE(KillAndSeeReload(m_hb));
  EXPECT_EQ(ReadByTitle(m_hb, "document.body.textContent"), "alive");
}

// The login window's browser and the game's share one web process: one kill ends both
// pages, and each comes back.
TEST_F(HandlerRecovery, BrowsersSharingTheProcessBothComeBack) {
  ASSERT_TRUE(Open(m_other));
  const size_t nFrom = m_hb.owner.events.size();
  const size_t nOtherFrom = m_other.owner.events.size();
  ASSERT_TRUE(KillWebProcesses());
  EXPECT_TRUE(WaitForOwner(m_hb.owner, "LoadEnd 200 " + m_strUrl, nFrom));
  EXPECT_TRUE(WaitForOwner(m_other.owner, "LoadEnd 200 " + m_strUrl, nOtherFrom));
  EXPECT_EQ(ReadByTitle(m_hb, "document.body.textContent"), "alive");
  EXPECT_EQ(ReadByTitle(m_other, "document.body.textContent"), "alive");
}

// A second end of the process after the reload: within the window the error page takes the
// page's place (and nothing reloads it), past the window the page is reloaded once more. The
// window passes at once when it is one millisecond long.
struct SSecondEndCase {
  const char* name;
  const char* pszWindowMs;
  bool bErrorPage;
};

class HandlerRecoverySecondEnd : public HandlerRecovery, public ::testing::WithParamInterface<SSecondEndCase> {};

TEST_P(HandlerRecoverySecondEnd, WithinTheWindowTheErrorPageElseAReload) {
  setenv(kWindowSetting, GetParam().pszWindowMs, 1);
  ASSERT_TRUE(KillAndSeeReload(m_hb));
  const size_t nFrom = m_hb.owner.events.size();
  ASSERT_TRUE(KillWebProcesses());
  if (!GetParam().bErrorPage) {
    ASSERT_TRUE(WaitForOwner(m_hb.owner, "LoadEnd 200 " + m_strUrl, nFrom));
    EXPECT_TRUE(m_hb.owner.Starting("LoadEnd 0", nFrom).empty()) << "an error page was shown";
    EXPECT_EQ(ReadByTitle(m_hb, "document.body.textContent"), "alive");
    return;
  }
  // The error page has the page's address, as a failed load's has.
  ASSERT_TRUE(WaitForOwner(m_hb.owner, "LoadEnd 0 " + m_strUrl, nFrom));
  EXPECT_EQ(ReadByTitle(m_hb, "document.body.children.length + '|' + document.body.textContent"),
            "1|Failed to load URL " + m_strUrl + " with error TS_PROCESS_CRASHED (-2).");
  EXPECT_EQ(m_hb.browser->GetMainFrame()->GetURL().ToString(), m_strUrl);
  EXPECT_EQ(m_hb.owner.IndexOf("LoadEnd 200 " + m_strUrl, nFrom), -1) << "the page was reloaded";
  // The main window's refresh: Reload on the browser brings the page back from there.
  const size_t nRefresh = m_hb.owner.events.size();
  m_hb.browser->Reload();
  ASSERT_TRUE(WaitForOwner(m_hb.owner, "LoadEnd 200 " + m_strUrl, nRefresh));
  EXPECT_EQ(ReadByTitle(m_hb, "document.body.textContent"), "alive");
}

const SSecondEndCase kSecondEndCases[] = {
    {"within the window", "60000", true},
    {"past the window", "1", false},
};
INSTANTIATE_TEST_SUITE_P(Table, HandlerRecoverySecondEnd, ::testing::ValuesIn(kSecondEndCases), ByCaseName());

}  // namespace
