#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "win32/kernel.h"

namespace {

TEST(CriticalSection, SameThreadMayEnterAgain) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);  // would dead-lock on a plain mutex
  LeaveCriticalSection(&cs);
  // Still held once: another thread must wait for the last Leave.
  std::atomic<bool> bEntered{false};
  std::thread other([&] {
    EnterCriticalSection(&cs);
    bEntered = true;
    LeaveCriticalSection(&cs);
  });
  Sleep(50);
  EXPECT_FALSE(bEntered) << "released before the last Leave";
  LeaveCriticalSection(&cs);
  other.join();
  EXPECT_TRUE(bEntered);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSection, ExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  long nCounter = 0;  // deliberately not atomic: only the lock protects it
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&cs);
        nCounter = nCounter + 1;
        LeaveCriticalSection(&cs);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(nCounter, 80000);
  DeleteCriticalSection(&cs);
}

enum class EOp { Increment, Decrement, Exchange, CompareExchange };

struct SInterlockedCase {
  const char* pszWhat;
  EOp op;
  LONG nStart;
  LONG nValue;      // exchanged in
  LONG nComperand;  // compared against
  LONG nReturned;
  LONG nAfter;
};

LONG Apply(EOp op, LONG volatile* p, LONG nValue, LONG nComperand) {
  switch (op) {
    case EOp::Increment:
      return InterlockedIncrement(p);
    case EOp::Decrement:
      return InterlockedDecrement(p);
    case EOp::Exchange:
      return InterlockedExchange(p, nValue);
    case EOp::CompareExchange:
      return InterlockedCompareExchange(p, nValue, nComperand);
  }
  return 0;
}

TEST(Interlocked, ReturnsWhatWindowsReturns) {
  const SInterlockedCase cases[] = {
      {"increment gives the new value", EOp::Increment, 5, 0, 0, 6, 6},
      {"decrement gives the new value", EOp::Decrement, 5, 0, 0, 4, 4},
      {"decrement to zero", EOp::Decrement, 1, 0, 0, 0, 0},
      {"increment wraps", EOp::Increment, INT32_MAX, 0, 0, INT32_MIN, INT32_MIN},
      {"exchange gives the old value", EOp::Exchange, 5, 9, 0, 5, 9},
      {"compare-exchange swaps on a match", EOp::CompareExchange, 5, 9, 5, 5, 9},
      {"compare-exchange keeps on a mismatch", EOp::CompareExchange, 5, 9, 4, 5, 5},
  };
  for (const SInterlockedCase& c : cases) {
    LONG volatile nTarget = c.nStart;
    EXPECT_EQ(Apply(c.op, &nTarget, c.nValue, c.nComperand), c.nReturned) << c.pszWhat;
    EXPECT_EQ(nTarget, c.nAfter) << c.pszWhat;
  }
}

TEST(Interlocked, IncrementsAreNotLost) {
  LONG volatile nValue = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50000; ++i) InterlockedIncrement(&nValue);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(nValue, 200000);
}

}  // namespace
