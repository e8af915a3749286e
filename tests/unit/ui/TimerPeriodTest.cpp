// The main window's timer period from ZQGAME_TIMER_MS: a positive number of milliseconds, or
// the minute for anything else.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/MainWnd.h"

namespace {

TEST(MainTimerPeriod, APositiveNumberOrElseTheMinute) {
  struct SCase {
    const char* pszValue;  // null: not set
    UINT nExpected;
  };
  const SCase cases[] = {
      {nullptr, 60000},      {"", 60000},        {"250", 250},          {"1", 1},
      {"0", 60000},          {"-5", 60000},      {"12ms", 60000},
      {"abc", 60000},        {"2147483647", 2147483647u}, {"2147483648", 60000},
      {"99999999999999999999", 60000},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszValue != nullptr ? c.pszValue : "(not set)");
    if (c.pszValue != nullptr)
      setenv("ZQGAME_TIMER_MS", c.pszValue, 1);
    else
      unsetenv("ZQGAME_TIMER_MS");
    EXPECT_EQ(MainTimerPeriodMs(), c.nExpected);
  }
  unsetenv("ZQGAME_TIMER_MS");
}

}  // namespace
