#include "ClientBenchServer.h"

#include <httplib.h>

#include "ClientBenchPages.h"

namespace {

std::string Fill(std::string page) {
  auto replace = [&page](const std::string& from, const std::string& to) {
    for (size_t at = page.find(from); at != std::string::npos; at = page.find(from, at + to.size()))
      page.replace(at, from.size(), to);
  };
  replace("@REPORT@", kReportScript);
  replace("@SETTLE_MS@", std::to_string(kRafSettleMs));
  replace("@RAF_MS@", std::to_string(kRafMs));
  replace("@STALL_MS@", std::to_string(kStallMs));
  return page;
}

}  // namespace

CClientBenchServer::CClientBenchServer() : m_server(std::make_unique<httplib::Server>()) {}

CClientBenchServer::~CClientBenchServer() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bStopping = true;
  }
  m_changed.notify_all();
  m_server->stop();
  if (m_thread.joinable()) m_thread.join();
}

bool CClientBenchServer::Start() {
  const std::string login = Fill(kLoginPage), game = Fill(kGamePage);
  m_server->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    std::lock_guard<std::mutex> lock(m_lock);
    // A heartbeat held over from the run before ends in this one: it is not this run's.
    if (req.path == kHeartbeatPath && res.get_header_value("X-Bench-Run") != std::to_string(m_nRun)) return;
    m_requestLog += req.method + " " + req.path + " " + std::to_string(res.status) + "\n";
  });
  m_server->Get(kLoginPath, [login](const httplib::Request&, httplib::Response& res) {
    res.set_content(login, "text/html; charset=utf-8");
  });
  m_server->Get(kPlayPath, [game](const httplib::Request&, httplib::Response& res) {
    res.set_content(game, "text/html; charset=utf-8");
  });
  m_server->Post("/bench/report", [this](const httplib::Request& req, httplib::Response& res) {
    SPageReport report;
    report.at = BenchClock::now();
    for (const auto& param : req.params) report.fields[param.first] = param.second;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_reports[req.get_param_value("what")].push_back(report);
    }
    m_changed.notify_all();
    res.set_content("ok", "text/plain");
  });
  m_server->Get(kHeartbeatPath, [this](const httplib::Request&, httplib::Response& res) {
    std::unique_lock<std::mutex> lock(m_lock);
    ++m_nHeartbeats;
    const int nRun = m_nRun;
    res.set_header("X-Bench-Run", std::to_string(nRun));
    if (m_eHeartbeat == EHeartbeatService::Hanging) {
      // Accepted and never answered while the run lasts: the client has to live with a
      // service that is there but stuck.
      m_changed.wait(lock, [&] { return m_bStopping || m_nRun != nRun; });
    }
    res.set_content("1", "text/plain");
  });
  m_nPort = m_server->bind_to_any_port("127.0.0.1");
  if (m_nPort <= 0) return false;
  m_thread = std::thread([this] { m_server->listen_after_bind(); });
  return true;
}

void CClientBenchServer::BeginRun(EHeartbeatService eHeartbeat) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_nRun;
    m_eHeartbeat = eHeartbeat;
    m_reports.clear();
    m_nHeartbeats = 0;
    m_requestLog.clear();
  }
  m_changed.notify_all();
}

bool CClientBenchServer::WaitReport(const std::string& what, BenchClock::time_point deadline, SPageReport* pReport) {
  std::unique_lock<std::mutex> lock(m_lock);
  if (!m_changed.wait_until(lock, deadline, [&] { return m_reports.count(what) > 0; })) return false;
  *pReport = m_reports[what].front();
  return true;
}

bool CClientBenchServer::LatestReport(const std::string& what, const std::string& strField,
                                      const std::string& strValue, SPageReport* pReport) const {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_reports.find(what);
  if (it == m_reports.end()) return false;
  for (auto report = it->second.rbegin(); report != it->second.rend(); ++report) {
    auto field = report->fields.find(strField);
    if (field != report->fields.end() && field->second == strValue) {
      *pReport = *report;
      return true;
    }
  }
  return false;
}

int CClientBenchServer::HeartbeatsReceived() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_nHeartbeats;
}

std::string CClientBenchServer::RequestLog() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_requestLog;
}
