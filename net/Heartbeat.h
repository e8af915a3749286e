// The heartbeat: while a player is logged in, every fifth tick of the main window's
// one-minute timer tells the micro-client service that the client still runs. The timer
// fires on the window's thread, and the service may be slow or gone, so the request itself
// runs on a worker thread: a step never waits for the network.
#pragma once

#include <memory>

#include "app/ClientContext.h"
#include "win32/types.h"

// The main window's timer count: 1 at start, incremented by the window before each step, so
// the steps see 2, 3, 4, ... and the first heartbeat goes out at the fourth tick.
extern int g_nTimerTicks;

// What one step did.
enum class EHeartbeatStep {
  NoToken,      // nobody is logged in
  NotDue,       // the count is not a multiple of 5
  Sent,         // the request was handed to the worker
  Busy,         // due, but the previous request is still running: this one is skipped
  Unavailable,  // shut down, or the worker thread could not be started
};

// One worker thread, started by the first request, and at most one request queued or running.
// A due tick that finds the previous request unfinished is skipped, not queued: with a
// service that hangs, queued heartbeats would only pile up behind one another, and the next
// due tick reports the client alive just the same.
class CHeartbeat {
 public:
  CHeartbeat();
  // Shuts down with a short grace (see Shutdown).
  ~CHeartbeat();
  CHeartbeat(const CHeartbeat&) = delete;
  CHeartbeat& operator=(const CHeartbeat&) = delete;

  // One timer tick, with the count already incremented. Reads the token, uid, MAC and
  // heartbeat address from the context when it runs. Called on the timer's thread (any thread
  // may call it); it returns without waiting for the network.
  EHeartbeatStep Step(CClientContext& context, int nTimerTicks);

  // Waits at most dwMilliseconds until no request is queued or running; true when none is.
  bool WaitIdle(DWORD dwMilliseconds);

  // Stops the worker; later steps are Unavailable. An idle worker ends at once. A request in
  // flight is waited for at most dwGraceMs and then left to finish on its own, which it does
  // within HttpGet's time-outs: the worker holds everything it uses, so it may outlive this
  // object, and nothing at exit waits for a stuck service.
  void Shutdown(DWORD dwGraceMs);

 private:
  struct SShared;
  // The worker thread: one request at a time, the reply ignored.
  static DWORD WINAPI WorkerThread(LPVOID lpParameter);

  std::shared_ptr<SShared> m_pShared;
};

// The process-wide heartbeat that the main window's timer drives.
EHeartbeatStep HeartbeatStep(CClientContext& context, int nTimerTicks);
bool HeartbeatWaitIdle(DWORD dwMilliseconds);
