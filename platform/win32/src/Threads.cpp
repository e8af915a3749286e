// Threads over pthreads, with Windows wait and exit-code semantics, and the time calls.
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

#include "Handles.h"
#include "win32/kernel.h"

namespace {

// What GetExitCodeThread reports for a thread that has not ended.
constexpr DWORD kStillActive = 259;

// Shared by the handle and the running thread, so that either may go first.
struct SThreadState {
  std::mutex mutex;
  std::condition_variable changed;
  DWORD dwThreadId = 0;
  bool bStarted = false;
  bool bEnded = false;
  DWORD dwExitCode = kStillActive;
};

class CThread : public CKernelObject {
 public:
  explicit CThread(std::shared_ptr<SThreadState> pState) : m_pState(std::move(pState)) {}
  const std::shared_ptr<SThreadState>& State() const { return m_pState; }

 private:
  std::shared_ptr<SThreadState> m_pState;
};

struct SStart {
  std::shared_ptr<SThreadState> pState;
  LPTHREAD_START_ROUTINE pRoutine;
  LPVOID pParameter;
};

// Marks the thread ended when the thread's own thread_local objects are destroyed. It is the
// first thread_local the thread constructs, so it goes last: a waiter released by it sees the
// thread's other thread_local destructors finished, as a Windows wait sees a thread that has
// terminated rather than one that is about to. Armed before the routine runs, so that a thread
// leaving by pthread_exit still releases its waiters.
class CEndSignal {
 public:
  void Arm(std::shared_ptr<SThreadState> pState) { m_pState = std::move(pState); }
  void SetExitCode(DWORD dwExitCode) { m_dwExitCode = dwExitCode; }
  ~CEndSignal() {
    if (!m_pState) return;
    std::lock_guard<std::mutex> lock(m_pState->mutex);
    m_pState->dwExitCode = m_dwExitCode;
    m_pState->bEnded = true;
    m_pState->changed.notify_all();
  }

 private:
  std::shared_ptr<SThreadState> m_pState;
  DWORD m_dwExitCode = 0;
};

void* RunThread(void* pArgument) {
  std::unique_ptr<SStart> pStart(static_cast<SStart*>(pArgument));
  thread_local CEndSignal endSignal;
  endSignal.Arm(pStart->pState);
  {
    std::lock_guard<std::mutex> lock(pStart->pState->mutex);
    pStart->pState->dwThreadId = GetCurrentThreadId();
    pStart->pState->bStarted = true;
    pStart->pState->changed.notify_all();
  }
  LPTHREAD_START_ROUTINE pRoutine = pStart->pRoutine;
  LPVOID pParameter = pStart->pParameter;
  pStart.reset();
  endSignal.SetExitCode(pRoutine(pParameter));
  return nullptr;
}

// The stack never gets smaller than the system's default: on Windows the size asked for is the
// initial commitment, which can grow the stack past the executable's default but never shrink
// it, so callers passing a small figure still expect a full-sized stack.
bool ApplyStackSize(pthread_attr_t* pAttributes, size_t dwStackSize) {
  size_t nDefault = 0;
  if (pthread_attr_getstacksize(pAttributes, &nDefault) != 0 || dwStackSize <= nDefault)
    return true;
  long nPage = sysconf(_SC_PAGESIZE);
  size_t nAlign = nPage > 0 ? static_cast<size_t>(nPage) : 4096;
  if (dwStackSize > SIZE_MAX - nAlign) return false;
  size_t nSize = (dwStackSize + nAlign - 1) / nAlign * nAlign;
  return pthread_attr_setstacksize(pAttributes, nSize) == 0;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES /*lpThreadAttributes*/, size_t dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD /*dwCreationFlags*/, LPDWORD lpThreadId) {
  if (!lpStartAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pState = std::make_shared<SThreadState>();
  auto pObject = std::make_shared<CThread>(pState);
  auto* pStart = new (std::nothrow) SStart{pState, lpStartAddress, lpParameter};
  if (!pStart) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // Detached from the start: the end is signalled through the shared state, which any number
  // of waiters can watch with a time-out, and a thread whose handle is closed needs no join.
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  bool bStack = ApplyStackSize(&attributes, dwStackSize);
  pthread_t thread;
  int nError = bStack ? pthread_create(&thread, &attributes, RunThread, pStart) : EINVAL;
  pthread_attr_destroy(&attributes);
  if (nError != 0) {
    delete pStart;
    SetLastError(nError == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER);
    return nullptr;
  }

  // The id is the kernel's, known once the thread runs; callers may use it at once.
  DWORD dwThreadId = 0;
  {
    std::unique_lock<std::mutex> lock(pState->mutex);
    pState->changed.wait(lock, [&] { return pState->bStarted; });
    dwThreadId = pState->dwThreadId;
  }
  if (lpThreadId) *lpThreadId = dwThreadId;
  return Win32OpenHandle(std::move(pObject));
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  std::shared_ptr<CThread> pThread = Win32HandleAs<CThread>(hHandle);
  if (!pThread) return WAIT_FAILED;
  SThreadState& state = *pThread->State();
  std::unique_lock<std::mutex> lock(state.mutex);
  auto ended = [&] { return state.bEnded; };
  if (dwMilliseconds == INFINITE) {
    state.changed.wait(lock, ended);
    return WAIT_OBJECT_0;
  }
  // steady_clock: a change of the wall clock must not stretch or cut the wait.
  bool bEnded = state.changed.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), ended);
  return bEnded ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  std::shared_ptr<CThread> pThread = Win32HandleAs<CThread>(hThread);
  if (!pThread) return FALSE;
  if (!lpExitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SThreadState& state = *pThread->State();
  std::lock_guard<std::mutex> lock(state.mutex);
  *lpExitCode = state.dwExitCode;
  return TRUE;
}

DWORD GetCurrentThreadId() {
  // The kernel's thread id: unique among the system's live threads, as Windows ids are. Not
  // cached, since a forked child's thread has a new id.
  return static_cast<DWORD>(gettid());
}

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == INFINITE) {
    for (;;) pause();
  }
  if (dwMilliseconds == 0) {
    // Sleep(0) gives up the rest of the time slice.
    sched_yield();
    return;
  }
  timespec remaining{static_cast<time_t>(dwMilliseconds / 1000),
                     static_cast<long>(dwMilliseconds % 1000) * 1000000L};
  // Signals interrupt nanosleep; a Windows Sleep is not cut short by them.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

DWORD GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Wraps after 49.7 days, as on Windows.
  return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                            static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}
