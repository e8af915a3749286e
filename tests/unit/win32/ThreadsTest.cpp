#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "win32/kernel.h"

namespace {

constexpr DWORD kStillActive = 259;

// A thread that holds until the test releases it, then reports its id and ends with a code.
struct SGate {
  std::atomic<bool> bRelease{false};
  std::atomic<bool> bDone{false};
  std::atomic<DWORD> dwSeenId{0};
  DWORD dwExitCode = 0;
};

DWORD GatedRoutine(LPVOID pParameter) {
  auto* pGate = static_cast<SGate*>(pParameter);
  pGate->dwSeenId = GetCurrentThreadId();
  while (!pGate->bRelease) Sleep(1);
  DWORD dwExitCode = pGate->dwExitCode;
  pGate->bDone = true;  // the last touch: a test may free the gate from here on
  return dwExitCode;
}

TEST(Threads, ExitCodeIsTheRoutinesResult) {
  SGate gate;
  gate.dwExitCode = 0xC0FFEE;
  DWORD dwId = 0;
  HANDLE hThread = CreateThread(nullptr, 0, GatedRoutine, &gate, 0, &dwId);
  ASSERT_NE(hThread, nullptr);
  DWORD dwCode = 0;
  ASSERT_TRUE(GetExitCodeThread(hThread, &dwCode));
  EXPECT_EQ(dwCode, kStillActive);
  EXPECT_EQ(WaitForSingleObject(hThread, 20), static_cast<DWORD>(WAIT_TIMEOUT));

  gate.bRelease = true;
  EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_TRUE(GetExitCodeThread(hThread, &dwCode));
  EXPECT_EQ(dwCode, 0xC0FFEEu);
  // An ended thread stays signalled.
  EXPECT_EQ(WaitForSingleObject(hThread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  // The id is known when CreateThread returns, and is the one the thread sees.
  EXPECT_EQ(dwId, gate.dwSeenId.load());
  EXPECT_NE(dwId, GetCurrentThreadId());
  EXPECT_TRUE(CloseHandle(hThread));
}

TEST(Threads, IdsAreUniqueAmongLiveThreads) {
  constexpr int kCount = 8;
  SGate gates[kCount];
  HANDLE handles[kCount];
  std::set<DWORD> ids{GetCurrentThreadId()};
  for (int i = 0; i < kCount; ++i) {
    DWORD dwId = 0;
    handles[i] = CreateThread(nullptr, 0, GatedRoutine, &gates[i], 0, &dwId);
    ASSERT_NE(handles[i], nullptr);
    ids.insert(dwId);
  }
  EXPECT_EQ(ids.size(), static_cast<size_t>(kCount + 1));
  for (int i = 0; i < kCount; ++i) {
    gates[i].bRelease = true;
    EXPECT_EQ(WaitForSingleObject(handles[i], INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(handles[i]);
  }
}

TEST(Threads, ClosedHandleLeavesTheThreadRunning) {
  auto* pGate = new SGate;  // outlives the test body: the thread may end after it
  HANDLE hThread = CreateThread(nullptr, 0, GatedRoutine, pGate, 0, nullptr);
  ASSERT_NE(hThread, nullptr);
  EXPECT_TRUE(CloseHandle(hThread));
  pGate->bRelease = true;
  DWORD dwStart = GetTickCount();
  while (!pGate->bDone && GetTickCount() - dwStart < 5000) Sleep(1);
  EXPECT_TRUE(pGate->bDone) << "the detached thread did not run on";
  delete pGate;
  Sleep(20);  // the thread ends with no handle left: nothing may touch freed state
}

// Set by a thread_local destructor in the thread.
std::atomic<bool> g_bLocalDestroyed{false};
struct SLocal {
  ~SLocal() {
    Sleep(30);  // give a premature wakeup the chance to show
    g_bLocalDestroyed = true;
  }
};

TEST(Threads, WaitEndsAfterTheThreadsLocalsAreGone) {
  g_bLocalDestroyed = false;
  HANDLE hThread = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        thread_local SLocal local;
        (void)local;
        return 7;
      },
      nullptr, 0, nullptr);
  ASSERT_NE(hThread, nullptr);
  EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(g_bLocalDestroyed);
  DWORD dwCode = 0;
  EXPECT_TRUE(GetExitCodeThread(hThread, &dwCode));
  EXPECT_EQ(dwCode, 7u);
  CloseHandle(hThread);
}

TEST(Threads, LargeStackIsHonoured) {
  constexpr size_t kStack = 64u << 20;  // far past the default
  HANDLE hThread = CreateThread(
      nullptr, kStack,
      [](LPVOID) -> DWORD {
        // Touch more stack than the default allows, a page at a time.
        volatile char buffer[32u << 20];
        for (size_t i = 0; i < sizeof(buffer); i += 4096) buffer[i] = 1;
        return buffer[0];
      },
      nullptr, 0, nullptr);
  ASSERT_NE(hThread, nullptr);
  EXPECT_EQ(WaitForSingleObject(hThread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD dwCode = 0;
  EXPECT_TRUE(GetExitCodeThread(hThread, &dwCode));
  EXPECT_EQ(dwCode, 1u);
  CloseHandle(hThread);
}

TEST(Handles, BadHandlesAreRefused) {
  DWORD dwCode = 0;
  int nNotAnObject = 0;
  const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, &nNotAnObject};
  for (HANDLE h : bad) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_FAILED));
    EXPECT_FALSE(GetExitCodeThread(h, &dwCode));
  }
}

TEST(Handles, SecondCloseIsRefused) {
  HANDLE hThread = CreateThread(
      nullptr, 0, [](LPVOID) -> DWORD { return 0; }, nullptr, 0, nullptr);
  ASSERT_NE(hThread, nullptr);
  WaitForSingleObject(hThread, INFINITE);
  EXPECT_TRUE(CloseHandle(hThread));
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(CloseHandle(hThread));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Time, SleepWaitsAndTickCountFollows) {
  DWORD dwStart = GetTickCount();
  Sleep(60);
  DWORD dwElapsed = GetTickCount() - dwStart;
  EXPECT_GE(dwElapsed, 59u);  // the tick may land just before the whole millisecond
  EXPECT_LT(dwElapsed, 2000u);
}

}  // namespace
