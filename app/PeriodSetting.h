// A period the tests may shorten through the environment (ZQGAME_TIMER_MS, ZQGAME_RECOVERY_MS):
// one reading rule for all of them.
#pragma once

#include "win32/types.h"

// The variable's value as a positive number of milliseconds (at most 0x7FFFFFFF); dwDefault
// when it is unset or empty, and, with one debug line naming it, when it is anything else.
DWORD PeriodSettingMs(const char* pszVariable, DWORD dwDefault);
