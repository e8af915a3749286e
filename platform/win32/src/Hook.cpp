// WH_CBT hooks of the window thread. Hooks run newest first; each decides whether to pass the
// event on with CallNextHookEx. A hook may unhook itself (or others) while it runs: the chain
// is walked through handles checked against the live list, never through saved iterators.
#include <algorithm>
#include <mutex>
#include <vector>

#include "WindowImpl.h"
#include "win32/kernel.h"

struct HHOOK__ {
  HOOKPROC proc;
};

namespace {

std::vector<HHOOK>& Chain() {  // newest first; window thread only
  static std::vector<HHOOK>* pChain = new std::vector<HHOOK>;
  return *pChain;
}

bool Live(HHOOK hhk) { return std::find(Chain().begin(), Chain().end(), hhk) != Chain().end(); }

// The hooks running now, innermost last, each with the place in the chain it was called from.
struct SRunning {
  HHOOK hhk;
  size_t index;
};
std::vector<SRunning>& Running() {  // window thread only
  static std::vector<SRunning>* pRunning = new std::vector<SRunning>;
  return *pRunning;
}

LRESULT CallFrom(size_t index, int nCode, WPARAM wParam, LPARAM lParam) {
  if (index >= Chain().size()) return 0;
  HHOOK hhk = Chain()[index];
  Running().push_back(SRunning{hhk, index});
  const LRESULT lResult = hhk->proc(nCode, wParam, lParam);
  Running().pop_back();
  return lResult;
}

}  // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId) {
  if (idHook != WH_CBT || !lpfn) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The windows live on one thread; a hook for another thread's windows would never run.
  if (dwThreadId != 0 && dwThreadId != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto hhk = new HHOOK__{lpfn};
  Chain().insert(Chain().begin(), hhk);
  return hhk;
}

// As on Windows, the event goes on after the hook that is running, whatever handle it names:
// programs pass on with a handle they recorded, which need not be their own (two installs of
// one procedure share one record) and may already be unhooked.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  if (!Running().empty()) {
    const SRunning running = Running().back();
    auto it = std::find(Chain().begin(), Chain().end(), running.hhk);
    // A hook that unhooked itself left its place to the one after it.
    const size_t next = it != Chain().end() ? static_cast<size_t>(it - Chain().begin()) + 1 : running.index;
    return CallFrom(next, nCode, wParam, lParam);
  }
  auto it = std::find(Chain().begin(), Chain().end(), hhk);
  if (it == Chain().end()) return 0;
  return CallFrom(static_cast<size_t>(it - Chain().begin()) + 1, nCode, wParam, lParam);
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
  if (!Live(hhk)) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  std::erase(Chain(), hhk);
  delete hhk;
  return TRUE;
}

LRESULT Win32CallCbtHook(int nCode, WPARAM wParam, LPARAM lParam) {
  if (!Win32OnWindowThread()) return 0;
  return CallFrom(0, nCode, wParam, lParam);
}
