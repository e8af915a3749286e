// SetTimer over GLib timeouts. Each tick posts WM_TIMER unless one for the same timer still
// waits in the queue, since Windows never lets timer messages pile up behind a busy loop.
#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "WindowImpl.h"
#include "win32/kernel.h"

namespace {

constexpr UINT kMinimumPeriod = 10;  // USER_TIMER_MINIMUM
constexpr UINT kMaximumPeriod = 0x7FFFFFFF;

struct STimer {
  guint source = 0;
  TIMERPROC proc = nullptr;
  bool bWaiting = false;
};

using TimerKey = std::pair<HWND, UINT_PTR>;

struct STimers {
  std::mutex mutex;
  std::map<TimerKey, STimer> timers;
  UINT_PTR nextThreadTimer = 1;
};

STimers& Timers() {
  static STimers* pTimers = new STimers;
  return *pTimers;
}

gboolean OnTick(gpointer pData) {
  const TimerKey key = *static_cast<TimerKey*>(pData);
  TIMERPROC proc = nullptr;
  {
    STimers& timers = Timers();
    std::lock_guard<std::mutex> lock(timers.mutex);
    auto it = timers.timers.find(key);
    if (it == timers.timers.end()) return G_SOURCE_REMOVE;
    if (it->second.bWaiting) return G_SOURCE_CONTINUE;
    it->second.bWaiting = true;
    proc = it->second.proc;
  }
  if (!PostMessageW(key.first, WM_TIMER, key.second, reinterpret_cast<LPARAM>(proc))) {
    Win32TimerMessageTaken(key.first, key.second);
  }
  return G_SOURCE_CONTINUE;
}

void FreeKey(gpointer pData) { delete static_cast<TimerKey*>(pData); }

}  // namespace

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (hWnd && !Win32CheckWindow(hWnd)) return 0;
  uElapse = std::clamp(uElapse, kMinimumPeriod, kMaximumPeriod);
  STimers& timers = Timers();
  std::lock_guard<std::mutex> lock(timers.mutex);
  if (!hWnd) {
    // A thread timer gets an id of its own unless it names one of its timers to reset.
    if (!timers.timers.count(TimerKey{nullptr, nIDEvent})) nIDEvent = timers.nextThreadTimer++;
  }
  TimerKey key{hWnd, nIDEvent};
  auto it = timers.timers.find(key);
  if (it != timers.timers.end()) g_source_remove(it->second.source);
  STimer& timer = timers.timers[key];
  timer.proc = lpTimerFunc;
  timer.source = g_timeout_add_full(G_PRIORITY_DEFAULT, uElapse, OnTick, new TimerKey(key), FreeKey);
  return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  STimers& timers = Timers();
  std::lock_guard<std::mutex> lock(timers.mutex);
  auto it = timers.timers.find(TimerKey{hWnd, uIDEvent});
  if (it == timers.timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  g_source_remove(it->second.source);
  timers.timers.erase(it);
  return TRUE;
}

void Win32TimerMessageTaken(HWND hWnd, UINT_PTR id) {
  STimers& timers = Timers();
  std::lock_guard<std::mutex> lock(timers.mutex);
  auto it = timers.timers.find(TimerKey{hWnd, id});
  if (it != timers.timers.end()) it->second.bWaiting = false;
}

void Win32KillWindowTimers(HWND hWnd) {
  STimers& timers = Timers();
  std::lock_guard<std::mutex> lock(timers.mutex);
  for (auto it = timers.timers.begin(); it != timers.timers.end();) {
    if (it->first.first == hWnd) {
      g_source_remove(it->second.source);
      it = timers.timers.erase(it);
    } else {
      ++it;
    }
  }
}
