// What a browser does at each end of its web process, on a clock the test moves, and the
// window's setting from ZQGAME_RECOVERY_MS.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "browser/ProcessRecovery.h"
#include "support/CaseName.h"

namespace {

DWORD g_dwNow = 0;
DWORD TestClock() { return g_dwNow; }

// One thing that happens to the browser: its process ends at a time (with the step expected),
// or a main-frame document starts.
struct SEvent {
  bool bEnd;
  DWORD dwAt;
  ERecoveryStep expected;
};
constexpr SEvent End(DWORD dwAt, ERecoveryStep expected) { return {true, dwAt, expected}; }
constexpr SEvent Start() { return {false, 0, ERecoveryStep::None}; }
constexpr ERecoveryStep kReload = ERecoveryStep::Reload;
constexpr ERecoveryStep kError = ERecoveryStep::ErrorPage;
constexpr ERecoveryStep kNone = ERecoveryStep::None;

struct SRecoveryCase {
  const char* name;
  std::vector<SEvent> events;
};

class ProcessRecoverySteps : public ::testing::TestWithParam<SRecoveryCase> {
 protected:
  void SetUp() override { unsetenv("ZQGAME_RECOVERY_MS"); }
};

const char* Name(ERecoveryStep step) {
  switch (step) {
    case ERecoveryStep::Reload: return "Reload";
    case ERecoveryStep::ErrorPage: return "ErrorPage";
    case ERecoveryStep::None: return "None";
  }
  return "?";
}

TEST_P(ProcessRecoverySteps, EachEndGetsItsStep) {
  CProcessRecovery recovery(TestClock);
  const std::vector<SEvent>& events = GetParam().events;
  for (size_t i = 0; i < events.size(); ++i) {
    if (!events[i].bEnd) {
      recovery.OnMainFrameLoadStart();
      continue;
    }
    g_dwNow = events[i].dwAt;
    EXPECT_STREQ(Name(recovery.OnProcessEnded()), Name(events[i].expected)) << "event " << i;
  }
}

// Each reload's or error page's own document starts before the next end, as on the engine.
const SRecoveryCase kRecoveryCases[] = {
    {"the first end reloads", {End(5000, kReload)}},
    {"an end just inside the window shows the error page",
     {End(5000, kReload), Start(), End(14999, kError)}},
    {"an end once the window has passed reloads again",
     {End(5000, kReload), Start(), End(15000, kReload), Start(), End(25000, kReload)}},
    {"the window counts from the latest reload",
     {End(0, kReload), Start(), End(10000, kReload), Start(), End(19999, kError)}},
    // The process under the static error page may end too (another view's kill): the page
    // stays, without a process started for nothing, until the player refreshes.
    {"an end under the error page changes nothing",
     {End(0, kReload), Start(), End(100, kError), Start(), End(200, kNone), End(60000, kNone)}},
    {"an end before the error page has started changes nothing",
     {End(0, kReload), Start(), End(100, kError), End(150, kNone)}},
    {"after a refresh from the error page an end past the window reloads",
     {End(0, kReload), Start(), End(100, kError), Start(), Start(), End(10000, kReload)}},
    {"after a refresh within the window the error page again",
     {End(0, kReload), Start(), End(100, kError), Start(), Start(), End(9000, kError)}},
    {"the tick count wrapping keeps the window",
     {End(0xFFFFF000u, kReload), Start(), End(0x00001000u, kError)}},
    {"the clock at zero is a time like any other", {End(0, kReload), Start(), End(0, kError)}},
};
INSTANTIATE_TEST_SUITE_P(Table, ProcessRecoverySteps, ::testing::ValuesIn(kRecoveryCases), ByCaseName());

TEST(ProcessRecoveryWindow, TheSettingIsReadAtEachEnd) {
  setenv("ZQGAME_RECOVERY_MS", "50", 1);
  CProcessRecovery recovery(TestClock);
  g_dwNow = 1000;
  EXPECT_EQ(recovery.OnProcessEnded(), kReload);
  recovery.OnMainFrameLoadStart();
  g_dwNow = 1050;
  EXPECT_EQ(recovery.OnProcessEnded(), kReload);
  recovery.OnMainFrameLoadStart();
  setenv("ZQGAME_RECOVERY_MS", "100000", 1);
  g_dwNow = 60000;
  EXPECT_EQ(recovery.OnProcessEnded(), kError);
  unsetenv("ZQGAME_RECOVERY_MS");
}

TEST(ProcessRecoveryWindow, APositiveNumberOrElseTenSeconds) {
  struct SCase {
    const char* pszValue;  // null: not set
    DWORD dwExpected;
  };
  const SCase cases[] = {
      {nullptr, 10000}, {"", 10000},    {"250", 250},      {"1", 1},
      {"0", 10000},     {"-5", 10000},  {"12ms", 10000},   {"2147483647", 2147483647u},
      {"2147483648", 10000},            {"99999999999999999999", 10000},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszValue != nullptr ? c.pszValue : "(not set)");
    if (c.pszValue != nullptr)
      setenv("ZQGAME_RECOVERY_MS", c.pszValue, 1);
    else
      unsetenv("ZQGAME_RECOVERY_MS");
    EXPECT_EQ(RecoveryWindowMs(), c.dwExpected);
  }
  unsetenv("ZQGAME_RECOVERY_MS");
}

}  // namespace
