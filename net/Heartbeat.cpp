#include "net/Heartbeat.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>

#include "app/QueryValue.h"
#include "net/HttpGet.h"
#include "win32/kernel.h"
#include "zqgame/BuildSettings.h"

using DuiLib::CDuiString;

int g_nTimerTicks = 1;

namespace {

// A heartbeat goes out on every fifth tick of the one-minute timer.
constexpr int kTicksPerHeartbeat = 5;

// Long enough for a request that is about to finish, short enough that closing the window
// or leaving the program never feels stuck behind a service that does not answer.
constexpr DWORD kExitGraceMs = 1000;

}  // namespace

// Everything the worker touches. The worker keeps its own reference, so a worker left behind
// by Shutdown never reaches into a destroyed CHeartbeat.
struct CHeartbeat::SShared {
  std::mutex mutex;
  std::condition_variable wake;  // the worker: a request, or stop
  std::condition_variable idle;  // the waiters: the request has ended
  HANDLE hThread = nullptr;
  bool bStop = false;
  bool bBusy = false;  // a request is queued or running
  bool bQueued = false;
  CDuiString strUrl;
};

DWORD WINAPI CHeartbeat::WorkerThread(LPVOID lpParameter) {
  std::unique_ptr<std::shared_ptr<SShared>> pHold(
      static_cast<std::shared_ptr<SShared>*>(lpParameter));
  SShared& shared = **pHold;
  std::unique_lock<std::mutex> lock(shared.mutex);
  for (;;) {
    shared.wake.wait(lock, [&] { return shared.bStop || shared.bQueued; });
    if (shared.bStop) break;
    CDuiString strUrl = shared.strUrl;
    shared.bQueued = false;
    lock.unlock();
    HttpGet(strUrl);
    lock.lock();
    shared.bBusy = false;
    shared.idle.notify_all();
  }
  // A request queued but not started when the stop came is dropped.
  shared.bQueued = false;
  shared.bBusy = false;
  shared.idle.notify_all();
  return 0;
}

CHeartbeat::CHeartbeat() : m_pShared(std::make_shared<SShared>()) {}

CHeartbeat::~CHeartbeat() { Shutdown(kExitGraceMs); }

EHeartbeatStep CHeartbeat::Step(CClientContext& context, int nTimerTicks) {
  CDuiString strToken = context.m_strToken;
  CDuiString strUid = context.m_strUid;
  CDuiString strMac = context.m_strMac;
  if (strToken.IsEmpty()) return EHeartbeatStep::NoToken;
  if (nTimerTicks % kTicksPerHeartbeat != 0) return EHeartbeatStep::NotDue;
  CDuiString strHeartbeat = context.m_strHeartbeatUrl;
  // The token stays out of the address: the service knows the player by uid and machine.
  // The uid is a page's value, encoded so that it cannot add fields to the query; the MAC
  // text is encoded already.
  const CDuiString strUidValue = EncodeQueryValue(strUid);
  CDuiString strUrl;
  strUrl.Format(L"%s?uid=%s&mac=%s&version=%s", strHeartbeat.GetData(), strUidValue.GetData(),
                strMac.GetData(), zqgame::build::kHeartbeatVersion);

  SShared& shared = *m_pShared;
  std::lock_guard<std::mutex> lock(shared.mutex);
  if (shared.bStop) return EHeartbeatStep::Unavailable;
  if (shared.bBusy) return EHeartbeatStep::Busy;
  if (!shared.hThread) {
    auto* pHold = new (std::nothrow) std::shared_ptr<SShared>(m_pShared);
    if (!pHold) return EHeartbeatStep::Unavailable;
    shared.hThread = CreateThread(nullptr, 0, WorkerThread, pHold, 0, nullptr);
    if (!shared.hThread) {
      delete pHold;
      return EHeartbeatStep::Unavailable;  // tried again at the next due tick
    }
  }
  shared.strUrl = strUrl;
  shared.bQueued = true;
  shared.bBusy = true;
  shared.wake.notify_one();
  return EHeartbeatStep::Sent;
}

bool CHeartbeat::WaitIdle(DWORD dwMilliseconds) {
  SShared& shared = *m_pShared;
  std::unique_lock<std::mutex> lock(shared.mutex);
  return shared.idle.wait_for(lock, std::chrono::milliseconds(dwMilliseconds),
                              [&] { return !shared.bBusy; });
}

void CHeartbeat::Shutdown(DWORD dwGraceMs) {
  SShared& shared = *m_pShared;
  HANDLE hThread = nullptr;
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.bStop = true;
    hThread = shared.hThread;
    shared.hThread = nullptr;
    shared.wake.notify_all();
  }
  if (!hThread) return;
  WaitForSingleObject(hThread, dwGraceMs);
  // Closing the handle of a thread that still runs leaves it to end by itself.
  CloseHandle(hThread);
}

namespace {

CHeartbeat& ProcessHeartbeat() {
  static CHeartbeat s_heartbeat;
  return s_heartbeat;
}

}  // namespace

EHeartbeatStep HeartbeatStep(CClientContext& context, int nTimerTicks) {
  return ProcessHeartbeat().Step(context, nTimerTicks);
}

bool HeartbeatWaitIdle(DWORD dwMilliseconds) { return ProcessHeartbeat().WaitIdle(dwMilliseconds); }

