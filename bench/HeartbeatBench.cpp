// The UI thread's longest stall while the heartbeat service hangs, beside the same with a
// service that answers at once, in one run. A simulated window thread ticks every 10 ms and
// takes a heartbeat step (with a count that makes it due) every fifth tick; the figure is the
// longest gap between two of its ticks, and beside it the longest single step. With the
// request off the window's thread the two services give the same figures.
//
// A control shows that the measurement would see a stall: the same window thread with the
// request made synchronously on the tick, as a heartbeat without a worker would. Against the
// hanging service its gap must grow to the hang (here a request time-out of kControlHangMs,
// standing in for HttpGet's 30 s so that the run takes seconds), while ours stays at the tick.
// The longest gap of one run is at the mercy of the machine's scheduler, so each service is
// measured in several interleaved rounds and the smallest longest gap is reported: a stall
// the code causes shows in every round.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "app/ClientContext.h"
#include "net/Heartbeat.h"
#include "net/HttpGet.h"
#include "RunFailure.h"

using DuiLib::CDuiString;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTick = std::chrono::milliseconds(10);
constexpr int kTicks = 200;  // two seconds per round
constexpr int kTicksPerStep = 5;

// Holds every request to /hang until released, as a service that accepts and never answers.
// Each round against it ends by releasing what it holds, so held requests never take up the
// server's threads in the rounds after (the responsive service would queue behind them).
struct SHangingService {
  std::mutex mutex;
  std::condition_variable released;
  int nGeneration = 0;
  void Hold() {
    std::unique_lock<std::mutex> lock(mutex);
    const int nHeldIn = nGeneration;
    released.wait(lock, [&] { return nGeneration != nHeldIn; });
  }
  void ReleaseAll() {
    std::lock_guard<std::mutex> lock(mutex);
    ++nGeneration;
    released.notify_all();
  }
};

constexpr int kRounds = 3;

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct SRun {
  double dLongestGapMs = 0;
  double dLongestStepMs = 0;
  int nSent = 0;
  int nBusy = 0;
};

constexpr DWORD kControlHangMs = 200;

// The control's step: what a heartbeat without a worker does, the request on the tick itself.
EHeartbeatStep SynchronousStep(CClientContext& context) {
  const CDuiString strUrl = context.GetHeartbeatUrl() + L"?uid=" + context.GetUid() + L"&mac=" +
                            context.GetMac() + L"&version=1.0.0.1";
  HttpGetWithTimeouts(strUrl, 10000, kControlHangMs);
  return EHeartbeatStep::Sent;
}

enum class EStep { Worker, SynchronousControl };

SRun RunWindowThread(EStep eStep, CHeartbeat& heartbeat, CClientContext& context) {
  SRun run;
  int nCount = 0;
  Clock::time_point previous = Clock::now();
  Clock::time_point next = previous + kTick;
  for (int nTick = 1; nTick <= kTicks; ++nTick) {
    std::this_thread::sleep_until(next);
    next += kTick;
    if (nTick % kTicksPerStep == 0) {
      nCount += 5;  // always due
      Clock::time_point before = Clock::now();
      const EHeartbeatStep eResult =
          eStep == EStep::Worker ? heartbeat.Step(context, nCount) : SynchronousStep(context);
      run.dLongestStepMs = std::max(run.dLongestStepMs, MsBetween(before, Clock::now()));
      if (eResult == EHeartbeatStep::Sent) ++run.nSent;
      if (eResult == EHeartbeatStep::Busy) ++run.nBusy;
    }
    Clock::time_point now = Clock::now();
    run.dLongestGapMs = std::max(run.dLongestGapMs, MsBetween(previous, now));
    previous = now;
  }
  return run;
}

SRun MeasureOnce(EStep eStep, const std::string& strHeartbeatUrl) {
  CClientContext context;
  context.m_strToken = L"token";
  context.m_strUid = L"12345";
  context.m_strMac = L"00%3A1A%3A2B%3A3C%3A4D%3A5E";
  context.m_strHeartbeatUrl = std::wstring(strHeartbeatUrl.begin(), strHeartbeatUrl.end()).c_str();
  CHeartbeat heartbeat;
  SRun run = RunWindowThread(eStep, heartbeat, context);
  heartbeat.Shutdown(0);
  return run;
}

// Folds the rounds: the smallest longest gap, the longest step of any round.
void Fold(SRun& total, const SRun& round, bool bFirst) {
  total.dLongestGapMs =
      bFirst ? round.dLongestGapMs : std::min(total.dLongestGapMs, round.dLongestGapMs);
  total.dLongestStepMs = std::max(total.dLongestStepMs, round.dLongestStepMs);
  total.nSent += round.nSent;
  total.nBusy += round.nBusy;
}

void Print(const char* pszWhat, const SRun& run) {
  std::printf("  %-44s longest gap %7.2f ms, longest step %7.3f ms  (%d sent, %d skipped)\n",
              pszWhat, run.dLongestGapMs, run.dLongestStepMs, run.nSent, run.nBusy);
}

}  // namespace

int main() {
  // The service runs on this machine: no proxy of the environment may stand in between.
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);

  SHangingService hanging;
  httplib::Server server;
  // One round of the control leaves up to one held request per due tick.
  server.new_task_queue = [] { return new httplib::ThreadPool(kTicks / kTicksPerStep + 8); };
  server.Get("/ok", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("ok", "text/plain");
  });
  server.Get("/hang", [&](const httplib::Request&, httplib::Response& response) {
    hanging.Hold();
    response.set_content("late", "text/plain");
  });
  int nPort = server.bind_to_any_port("127.0.0.1");
  if (nPort <= 0) {
    ReportRunFailure({"bench_heartbeat", "service", kBeforeRuns, 0, "cannot listen on 127.0.0.1", ""});
    return 1;
  }
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string strOrigin = "http://127.0.0.1:" + std::to_string(nPort);

  SRun responsive, hung, controlResponsive, controlHung;
  for (int nRound = 0; nRound < kRounds; ++nRound) {
    const bool bFirst = nRound == 0;
    Fold(responsive, MeasureOnce(EStep::Worker, strOrigin + "/ok"), bFirst);
    Fold(hung, MeasureOnce(EStep::Worker, strOrigin + "/hang"), bFirst);
    hanging.ReleaseAll();
    Fold(controlResponsive, MeasureOnce(EStep::SynchronousControl, strOrigin + "/ok"), bFirst);
    Fold(controlHung, MeasureOnce(EStep::SynchronousControl, strOrigin + "/hang"), bFirst);
    hanging.ReleaseAll();
  }
  server.stop();
  serving.join();

  std::printf("UI thread, %d rounds of %d ticks of %lld ms, a due heartbeat step every %d ticks\n",
              kRounds, kTicks, static_cast<long long>(kTick.count()), kTicksPerStep);
  Print("heartbeat worker, responsive service:", responsive);
  Print("heartbeat worker, hanging service:", hung);
  Print("control (request on the tick), responsive:", controlResponsive);
  Print("control (request on the tick), hanging:", controlHung);
  auto ratio = [](const SRun& a, const SRun& b) { return b.dLongestGapMs > 0 ? a.dLongestGapMs / b.dLongestGapMs : 0.0; };
  std::printf("  longest gap, hanging / responsive: heartbeat worker %.2f, control %.2f\n", ratio(hung, responsive),
              ratio(controlHung, controlResponsive));
  // The control must show the stall, or the figures above prove nothing.
  const double dExpectedStallMs = static_cast<double>(kControlHangMs);
  std::printf("  the control %s the stall (its longest gap %.0f ms against a hang of %.0f ms)\n",
              controlHung.dLongestGapMs >= dExpectedStallMs ? "detected" : "DID NOT DETECT",
              controlHung.dLongestGapMs, dExpectedStallMs);
  if (controlHung.dLongestGapMs < dExpectedStallMs) {
    ReportRunFailure({"bench_heartbeat", "control (request on the tick), hanging", 0, kRounds,
                      "no round's longest gap reached the hang, so the figures cannot show a stall", ""});
    return 1;
  }
  return 0;
}
