// Calls made on a window a moment later, over GLib sources. A source carries the key of its
// entry, never the window: a window's entries go when it is destroyed, as its timers do, so a
// call queued for it cannot reach a window made later at the same address.
#include <map>

#include "WindowImpl.h"
#include "win32/WindowGlue.h"

namespace {

struct SLater {
  HWND hWnd = nullptr;
  void (*pfnCall)(HWND) = nullptr;
  guint source = 0;
};

// Window thread only, as are the sources' callbacks (they run on the default main context).
struct SLaterCalls {
  std::map<guint64, SLater> pending;
  guint64 nextKey = 1;
};

SLaterCalls& LaterCalls() {
  static SLaterCalls* pCalls = new SLaterCalls;
  return *pCalls;
}

gboolean RunLater(gpointer pData) {
  SLaterCalls& calls = LaterCalls();
  auto it = calls.pending.find(*static_cast<guint64*>(pData));
  if (it == calls.pending.end()) return G_SOURCE_REMOVE;
  const SLater later = it->second;
  calls.pending.erase(it);  // before the call, which may destroy the window
  later.pfnCall(later.hWnd);
  return G_SOURCE_REMOVE;
}

void FreeKey(gpointer pData) { delete static_cast<guint64*>(pData); }

}  // namespace

bool Win32WindowCallLater(HWND hWnd, UINT uDelayMs, void (*pfnCall)(HWND)) {
  if (!pfnCall || !Win32OnWindowThread() || !Win32CheckWindow(hWnd)) return false;
  SLaterCalls& calls = LaterCalls();
  const guint64 nKey = calls.nextKey++;
  const guint source =
      uDelayMs ? g_timeout_add_full(G_PRIORITY_DEFAULT, uDelayMs, RunLater, new guint64(nKey), FreeKey)
               : g_idle_add_full(G_PRIORITY_LOW, RunLater, new guint64(nKey), FreeKey);
  calls.pending[nKey] = SLater{hWnd, pfnCall, source};
  return true;
}

void Win32DropWindowLaterCalls(HWND hWnd) {
  SLaterCalls& calls = LaterCalls();
  for (auto it = calls.pending.begin(); it != calls.pending.end();) {
    if (it->second.hWnd == hWnd) {
      g_source_remove(it->second.source);
      it = calls.pending.erase(it);
    } else {
      ++it;
    }
  }
}
