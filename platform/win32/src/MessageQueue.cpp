// The window thread's message queue and loop. Posted messages wait in one queue that any
// thread may fill; the loop calls take from it and otherwise run the GLib main context, whose
// GTK event handlers send messages straight to the window procedures.
#include <condition_variable>
#include <deque>
#include <mutex>

#include "WindowImpl.h"
#include "win32/kernel.h"

namespace {

struct SQueue {
  std::mutex mutex;
  std::deque<MSG> messages;
  bool bQuit = false;
  int quitCode = 0;
};

SQueue& Queue() {
  static SQueue* pQueue = new SQueue;
  return *pQueue;
}

thread_local LONG t_lastMessageTime = 0;

bool Matches(const MSG& msg, HWND hWnd, UINT uMin, UINT uMax) {
  if (hWnd == reinterpret_cast<HWND>(-1)) {
    if (msg.hwnd) return false;
  } else if (hWnd && msg.hwnd != hWnd && !IsChild(hWnd, msg.hwnd)) {
    return false;
  }
  if (uMin == 0 && uMax == 0) return true;
  return msg.message >= uMin && msg.message <= uMax;
}

// Takes (or only looks at) the first matching posted message, then the quit request.
bool Take(LPMSG lpMsg, HWND hWnd, UINT uMin, UINT uMax, bool bRemove) {
  SQueue& queue = Queue();
  std::unique_lock<std::mutex> lock(queue.mutex);
  for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
    if (!Matches(*it, hWnd, uMin, uMax)) continue;
    *lpMsg = *it;
    if (bRemove) queue.messages.erase(it);
    lock.unlock();
    if (bRemove && lpMsg->message == WM_TIMER) Win32TimerMessageTaken(lpMsg->hwnd, lpMsg->wParam);
    t_lastMessageTime = static_cast<LONG>(lpMsg->time);
    return true;
  }
  if (!queue.bQuit) return false;
  *lpMsg = MSG{};
  lpMsg->message = WM_QUIT;
  lpMsg->wParam = static_cast<WPARAM>(queue.quitCode);
  lpMsg->time = GetTickCount();
  if (bRemove) queue.bQuit = false;
  return true;
}

bool ReadyForLoop() {
  if (Win32OnWindowThread()) return true;
  if (Win32WindowThread() == 0 && Win32ClaimWindowThread()) return true;
  SetLastError(ERROR_ZQ_WRONG_THREAD);
  return false;
}

struct SCrossThreadSend {
  HWND hWnd;
  UINT uMsg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  bool bDone = false;
  std::mutex mutex;
  std::condition_variable doneChanged;
};

gboolean RunCrossThreadSend(gpointer pData) {
  auto* pSend = static_cast<SCrossThreadSend*>(pData);
  LRESULT result = Win32CallProc(pSend->hWnd, pSend->uMsg, pSend->wParam, pSend->lParam);
  std::lock_guard<std::mutex> lock(pSend->mutex);
  pSend->result = result;
  pSend->bDone = true;
  pSend->doneChanged.notify_all();
  return G_SOURCE_REMOVE;
}

}  // namespace

LRESULT Win32CallProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<HWND__> pHold = Win32HoldWindow(hWnd);
  if (!pHold || !hWnd->proc) return 0;
  return hWnd->proc(hWnd, uMsg, wParam, lParam);
}

void Win32DropPostedMessages(HWND hWnd) {
  SQueue& queue = Queue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  std::erase_if(queue.messages, [hWnd](const MSG& msg) { return msg.hwnd == hWnd; });
}

void Win32PumpOnce(bool bBlock) { g_main_context_iteration(nullptr, bBlock ? TRUE : FALSE); }

bool Win32ModalLoop(const std::function<bool()>& done) {
  while (!done()) {
    MSG msg;
    if (Take(&msg, nullptr, 0, 0, false)) {
      if (msg.message == WM_QUIT) return false;
      Take(&msg, nullptr, 0, 0, true);
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      continue;
    }
    Win32PumpOnce(true);
  }
  return true;
}

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!Win32CheckWindow(hWnd)) return 0;
  if (Win32OnWindowThread()) return Win32CallProc(hWnd, Msg, wParam, lParam);
  // Handled by whichever loop the window thread runs; the caller waits, as on Windows, and
  // waits for ever when that thread runs no loop.
  SCrossThreadSend send;
  send.hWnd = hWnd;
  send.uMsg = Msg;
  send.wParam = wParam;
  send.lParam = lParam;
  g_idle_add_full(G_PRIORITY_DEFAULT, RunCrossThreadSend, &send, nullptr);
  std::unique_lock<std::mutex> lock(send.mutex);
  send.doneChanged.wait(lock, [&send] { return send.bDone; });
  return send.result;
}

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd && !Win32CheckWindow(hWnd)) return FALSE;
  MSG msg{};
  msg.hwnd = hWnd;
  msg.message = Msg;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = GetTickCount();
  {
    SQueue& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.messages.push_back(msg);
  }
  g_main_context_wakeup(nullptr);
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  {
    SQueue& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.bQuit = true;
    queue.quitCode = nExitCode;
  }
  g_main_context_wakeup(nullptr);
}

BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg || (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !Win32CheckWindow(hWnd)) ||
      !ReadyForLoop())
    return -1;
  while (!Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) Win32PumpOnce(true);
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!lpMsg || !ReadyForLoop()) return FALSE;
  // Events waiting now are handled first, as Windows delivers sent messages inside Peek; the
  // bound keeps a flood of events from holding the caller.
  for (int i = 0; i < 64 && g_main_context_pending(nullptr); ++i) Win32PumpOnce(false);
  return Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0) ? TRUE
                                                                                      : FALSE;
}

BOOL TranslateMessage(const MSG* lpMsg) {
  return lpMsg && (lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_SYSKEYDOWN) ? TRUE
                                                                                    : FALSE;
}

LRESULT DispatchMessageW(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    auto pProc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    pProc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
    return 0;
  }
  if (!lpMsg->hwnd || !Win32CheckWindow(lpMsg->hwnd)) return 0;
  return Win32CallProc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LONG GetMessageTime() { return t_lastMessageTime; }
