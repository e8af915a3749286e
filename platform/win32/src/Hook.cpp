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

LRESULT CallFrom(size_t index, int nCode, WPARAM wParam, LPARAM lParam) {
  if (index >= Chain().size()) return 0;
  return Chain()[index]->proc(nCode, wParam, lParam);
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

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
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
