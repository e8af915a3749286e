// The message queue and loop: posting and sending from worker threads, the quit message,
// timers and their ticks.
#include <gtest/gtest.h>

#include <atomic>

#include "WindowTestSupport.h"

using namespace wintest;

namespace {

class MessageLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorded().clear();
    Override() = nullptr;
    EnsureClass(L"ZQTest_Loop");
    m_hWnd = CreateWindowExW(0, L"ZQTest_Loop", L"loop", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
    m_windowThread = GetCurrentThreadId();
  }
  void TearDown() override {
    Override() = nullptr;
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  }
  HWND m_hWnd = nullptr;
  DWORD m_windowThread = 0;
};

struct SWorker {
  HWND hWnd;
  LRESULT sendResult = 0;
};

DWORD SendFromWorker(LPVOID p) {
  auto* pWorker = static_cast<SWorker*>(p);
  pWorker->sendResult = SendMessageW(pWorker->hWnd, WM_USER + 1, 5, 6);
  PostMessageW(pWorker->hWnd, WM_USER + 2, 7, 8);
  return 0;
}

TEST_F(MessageLoop, SendFromAWorkerRunsOnTheWindowThreadAndPostArrives) {
  DWORD handledOn = 0;
  Override() = [&](HWND, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (uMsg != WM_USER + 1) return false;
    handledOn = GetCurrentThreadId();
    *pResult = static_cast<LRESULT>(wParam + lParam);
    return true;
  };
  SWorker worker{m_hWnd};
  HANDLE hThread = CreateThread(nullptr, 0, SendFromWorker, &worker, 0, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return LastOf(m_hWnd, WM_USER + 2) != nullptr; }));
  EXPECT_EQ(WaitForSingleObject(hThread, 2000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(hThread);
  EXPECT_EQ(handledOn, m_windowThread);
  EXPECT_EQ(worker.sendResult, 11);
  EXPECT_EQ(LastOf(m_hWnd, WM_USER + 2)->lParam, 8);
}

TEST_F(MessageLoop, GetMessageReturnsPostedMessagesInOrderThenFalseOnQuit) {
  PostMessageW(m_hWnd, WM_USER + 3, 1, 0);
  PostMessageW(nullptr, WM_USER + 4, 2, 0);  // to the thread, no window
  PostQuitMessage(9);
  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3));
  EXPECT_EQ(msg.hwnd, m_hWnd);
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 4));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // the quit was taken
}

TEST_F(MessageLoop, PostingToADeadWindowFailsAndItsWaitingMessagesAreDropped) {
  PostMessageW(m_hWnd, WM_USER + 5, 0, 0);
  DestroyWindow(m_hWnd);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessageW(m_hWnd, WM_USER + 5, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(SendMessageW(m_hWnd, WM_USER + 5, 0, 0), 0);
}

TEST_F(MessageLoop, PeekFiltersByRangeAndLeavesTheRestQueued) {
  PostMessageW(m_hWnd, WM_USER + 10, 0, 0);
  PostMessageW(m_hWnd, WM_USER + 20, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, m_hWnd, WM_USER + 15, WM_USER + 25, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 20));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 10));
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 10));
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoop, WindowTimerTicksUntilKilled) {
  ASSERT_EQ(SetTimer(m_hWnd, 42, 30, nullptr), 42u);
  ASSERT_TRUE(PumpUntil([&] { return CountOf(m_hWnd, WM_TIMER) >= 3; }, 3000));
  EXPECT_EQ(LastOf(m_hWnd, WM_TIMER)->wParam, 42u);
  EXPECT_TRUE(KillTimer(m_hWnd, 42));
  PumpFor(60);
  size_t ticks = CountOf(m_hWnd, WM_TIMER);
  PumpFor(150);
  EXPECT_EQ(CountOf(m_hWnd, WM_TIMER), ticks);
  EXPECT_FALSE(KillTimer(m_hWnd, 42));
}

TEST_F(MessageLoop, TimerTicksDoNotPileUpBehindABusyLoop) {
  SetTimer(m_hWnd, 1, 10, nullptr);
  PumpFor(20);
  Sleep(200);  // twenty periods without a loop
  size_t before = CountOf(m_hWnd, WM_TIMER);
  MSG msg;
  int waiting = 0;
  while (PeekMessageW(&msg, m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) ++waiting;
  EXPECT_LE(waiting, 1);
  EXPECT_EQ(CountOf(m_hWnd, WM_TIMER), before);
  KillTimer(m_hWnd, 1);
}

std::atomic<int> s_procTicks{0};
void CountTick(HWND, UINT uMsg, UINT_PTR, DWORD) {
  if (uMsg == WM_TIMER) ++s_procTicks;
}

TEST_F(MessageLoop, ThreadTimerWithAProcedureGetsAnIdAndCallsIt) {
  s_procTicks = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 20, CountTick);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(PumpUntil([] { return s_procTicks >= 2; }, 3000));
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(MessageLoop, DestroyingAWindowStopsItsTimers) {
  SetTimer(m_hWnd, 7, 10, nullptr);
  DestroyWindow(m_hWnd);
  EXPECT_FALSE(KillTimer(m_hWnd, 7));
  PumpFor(50);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

}  // namespace
