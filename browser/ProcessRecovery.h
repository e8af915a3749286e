// What a browser does when its web process ends. A page whose process died is a still
// picture that takes no input, so the browser brings it back by itself: first with a reload,
// and when the process ends again soon after that reload, with the load-error page instead,
// so a page that keeps ending its process does not reload for ever.
#pragma once

#include "win32/kernel.h"

enum class ERecoveryStep {
  Reload,     // load the page again
  ErrorPage,  // show the load-error page with the page's address
  None,       // leave it: the error page asked for is on its way or already shown
};

// How long after an automatic reload a second end of the web process counts as the page
// failing again: ZQGAME_RECOVERY_MS when it holds a positive number, else 10 seconds. Read
// at each end, so a test can change it while the program runs.
DWORD RecoveryWindowMs();

class CProcessRecovery {
 public:
  // Milliseconds of a monotonic clock; GetTickCount unless a test gives its own. A plain
  // function, whatever calling convention the platform gives GetTickCount.
  using Clock = DWORD (*)();
  explicit CProcessRecovery(Clock clock = TickCount) : m_clock(clock) {}

  // Runtime UI thread: the browser's web process ended. Returns what the browser does now
  // and remembers it.
  ERecoveryStep OnProcessEnded();
  // Runtime UI thread: a new document of the main frame has started. The first one after an
  // ErrorPage step is that page; any other (the player's refresh, a navigation) is a live
  // page again, which the next end may reload or replace.
  void OnMainFrameLoadStart();

 private:
  static DWORD TickCount() { return GetTickCount(); }

  Clock m_clock;
  bool m_bReloaded = false;
  DWORD m_dwReloadedAt = 0;
  bool m_bErrorPageAsked = false;
  bool m_bErrorPageShown = false;
};
