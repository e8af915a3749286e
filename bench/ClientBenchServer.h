// bench_client's service on 127.0.0.1: the login and game pages, the heartbeat (answering at
// once, or accepting and never answering), an empty 404 for everything else the client asks
// for (its remote configuration), and the pages' reports, each stamped with the time it
// arrived. One run at a time: BeginRun forgets the previous run's reports.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

using BenchClock = std::chrono::steady_clock;

enum class EHeartbeatService { Responsive, Hanging };

// One report of a page: when it arrived and its fields ("frames" -> "118").
struct SPageReport {
  BenchClock::time_point at;
  std::map<std::string, std::string> fields;
};

class CClientBenchServer {
 public:
  CClientBenchServer();
  ~CClientBenchServer();
  CClientBenchServer(const CClientBenchServer&) = delete;
  CClientBenchServer& operator=(const CClientBenchServer&) = delete;

  bool Start();  // false when no port could be bound
  int Port() const { return m_nPort; }
  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }

  // Forgets earlier reports and heartbeats, and lets any hanging heartbeat go.
  void BeginRun(EHeartbeatService eHeartbeat);
  // Waits until a page reported what (or the deadline passed); the first such report.
  bool WaitReport(const std::string& what, BenchClock::time_point deadline, SPageReport* pReport);
  // The latest report of this kind whose field has the value (the program's login window
  // may run the game page in its own hidden browser too: "visible" tells the copies apart);
  // false when none has.
  bool LatestReport(const std::string& what, const std::string& strField, const std::string& strValue,
                    SPageReport* pReport) const;
  int HeartbeatsReceived() const;
  // The paths asked for in this run, in order, for a failure's details.
  std::string RequestLog() const;

 private:
  std::unique_ptr<httplib::Server> m_server;
  std::thread m_thread;
  int m_nPort = 0;

  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::map<std::string, std::vector<SPageReport>> m_reports;
  EHeartbeatService m_eHeartbeat = EHeartbeatService::Responsive;
  int m_nRun = 0;  // a hanging heartbeat waits until the run it came in has ended
  int m_nHeartbeats = 0;
  bool m_bStopping = false;
  std::string m_requestLog;
};
