// The UI thread's longest stall while the heartbeat service hangs, beside the same with a
// service that answers at once, in one run. A simulated window thread ticks every 10 ms and
// takes a heartbeat step (with a count that makes it due) every fifth tick; the figure is the
// longest gap between two of its ticks, and beside it the longest single step. With the
// request off the window's thread the two services give the same figures; a step that waited
// for the network would stall the hanging run for as long as HttpGet's time-out.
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

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTick = std::chrono::milliseconds(10);
constexpr int kTicks = 200;  // two seconds per round
constexpr int kTicksPerStep = 5;

// Holds every request to /hang until released, as a service that accepts and never answers.
struct SHangingService {
  std::mutex mutex;
  std::condition_variable released;
  bool bReleased = false;
  void Hold() {
    std::unique_lock<std::mutex> lock(mutex);
    released.wait(lock, [&] { return bReleased; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    bReleased = true;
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

SRun RunWindowThread(CHeartbeat& heartbeat, CClientContext& context) {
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
      EHeartbeatStep eStep = heartbeat.Step(context, nCount);
      run.dLongestStepMs = std::max(run.dLongestStepMs, MsBetween(before, Clock::now()));
      if (eStep == EHeartbeatStep::Sent) ++run.nSent;
      if (eStep == EHeartbeatStep::Busy) ++run.nBusy;
    }
    Clock::time_point now = Clock::now();
    run.dLongestGapMs = std::max(run.dLongestGapMs, MsBetween(previous, now));
    previous = now;
  }
  return run;
}

SRun MeasureOnce(const std::string& strHeartbeatUrl) {
  CClientContext context;
  context.m_strToken = L"token";
  context.m_strUid = L"12345";
  context.m_strMac = L"00%3A1A%3A2B%3A3C%3A4D%3A5E";
  context.m_strHeartbeatUrl = std::wstring(strHeartbeatUrl.begin(), strHeartbeatUrl.end()).c_str();
  CHeartbeat heartbeat;
  SRun run = RunWindowThread(heartbeat, context);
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
  std::printf("  %-19s longest gap %7.2f ms, longest step %7.3f ms  (%d sent, %d skipped)\n",
              pszWhat, run.dLongestGapMs, run.dLongestStepMs, run.nSent, run.nBusy);
}

}  // namespace

int main() {
  // The service runs on this machine: no proxy of the environment may stand in between.
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);

  SHangingService hanging;
  httplib::Server server;
  server.Get("/ok", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("ok", "text/plain");
  });
  server.Get("/hang", [&](const httplib::Request&, httplib::Response& response) {
    hanging.Hold();
    response.set_content("late", "text/plain");
  });
  int nPort = server.bind_to_any_port("127.0.0.1");
  if (nPort <= 0) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
    return 1;
  }
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string strOrigin = "http://127.0.0.1:" + std::to_string(nPort);

  SRun responsive, hung;
  for (int nRound = 0; nRound < kRounds; ++nRound) {
    Fold(responsive, MeasureOnce(strOrigin + "/ok"), nRound == 0);
    Fold(hung, MeasureOnce(strOrigin + "/hang"), nRound == 0);
  }
  hanging.Release();
  server.stop();
  serving.join();

  std::printf("UI thread, %d rounds of %d ticks of %lld ms, a due heartbeat step every %d ticks\n",
              kRounds, kTicks, static_cast<long long>(kTick.count()), kTicksPerStep);
  Print("responsive service:", responsive);
  Print("hanging service:", hung);
  std::printf("  longest gap, hanging / responsive: %.2f\n",
              responsive.dLongestGapMs > 0 ? hung.dLongestGapMs / responsive.dLongestGapMs : 0.0);
  return 0;
}
