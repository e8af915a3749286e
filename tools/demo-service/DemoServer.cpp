#include "DemoServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>

#include "Pages.h"
#include "Routes.h"

namespace {

bool IsPlainHost(const std::string& strHost) {
  if (strHost.empty() || strHost.size() > 255) return false;
  return strHost.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                   "0123456789.-:[]") == std::string::npos;
}

}  // namespace

CDemoServer::CDemoServer(SDemoOptions options)
    : m_options(std::move(options)), m_pServer(std::make_unique<httplib::Server>()) {
  InstallRoutes();
}

CDemoServer::~CDemoServer() { Stop(); }

std::string CDemoServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }

std::string CDemoServer::OriginFor(const httplib::Request& req) const {
  const std::string strHost = req.get_header_value("Host");
  return IsPlainHost(strHost) ? "http://" + strHost : BaseUrl();
}

void CDemoServer::InstallRoutes() {
  httplib::Server& server = *m_pServer;
  // httplib's default adds SO_REUSEPORT, which lets a second service bind the same port and
  // silently take half the client's requests. SO_REUSEADDR alone still allows a quick
  // restart on the port while refusing a second listener.
  server.set_socket_options([](auto sock) {
    int nYes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &nYes, sizeof nYes);
  });
  // The client's browser must reach the service on every visit: a cached configuration or
  // heartbeat answer would hide exactly what the service is there to record.
  server.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
  });
  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 404) {
      res.set_content(NotFoundPageHtml(req.path), "text/html; charset=utf-8");
    } else {
      res.set_content("error " + std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
    }
  });
  server.set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content("internal error\n", "text/plain; charset=utf-8");
      });
  if (m_options.bLogRequests) {
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      // Driven pages ask several times a second; those lines would bury everything else.
      if (req.path == "/api/drive" && req.method == "GET") return;
      std::fprintf(stderr, "%s %s %s -> %d\n", CDemoRecorder::Now().c_str(), req.method.c_str(),
                   req.target.c_str(), res.status);
    });
  }
  InstallApiRoutes(server, *this);
  InstallMicroRoutes(server, *this);
  InstallSiteRoutes(server, *this);
}

bool CDemoServer::Start(int nPort) {
  if (m_thread.joinable() || nPort < 0 || nPort > 65535) return false;
  // Loopback only: the service hands out tokens and shows them, so nothing beyond this
  // machine may reach it.
  if (nPort == 0) {
    m_nPort = m_pServer->bind_to_any_port("127.0.0.1");
    if (m_nPort <= 0) return false;
  } else {
    if (!m_pServer->bind_to_port("127.0.0.1", nPort)) return false;
    m_nPort = nPort;
  }
  m_thread = std::thread([this] { m_pServer->listen_after_bind(); });
  // stop() is ignored until the server runs, so Stop() right after Start() would otherwise
  // leave the thread serving forever.
  for (int i = 0; i < 500 && !m_pServer->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return m_pServer->is_running();
}

void CDemoServer::Stop() {
  if (!m_thread.joinable()) return;
  m_pServer->stop();
  m_thread.join();
}

namespace {

bool ParsePort(const std::string& s, int& nPort) {
  if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const int n = std::stoi(s);
  if (n > 65535) return false;
  nPort = n;
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, SCommandLine& cmd,
                      std::string& strError) {
  cmd.options.bLogRequests = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Both "--port 8080" and "--port=8080", the two forms scripts tend to write.
    std::string strName = a, strValue;
    bool bHasValue = false;
    const size_t nEq = a.find('=');
    if (a.rfind("--", 0) == 0 && nEq != std::string::npos) {
      strName = a.substr(0, nEq);
      strValue = a.substr(nEq + 1);
      bHasValue = true;
    }
    const auto takeValue = [&]() {
      if (bHasValue) return true;
      if (i + 1 >= args.size()) return false;
      strValue = args[++i];
      return true;
    };
    if (strName == "--help" || strName == "-h") {
      cmd.bHelp = true;
    } else if (strName == "--quiet" || strName == "-q") {
      cmd.options.bLogRequests = false;
    } else if (strName == "--port" || strName == "-p") {
      if (!takeValue() || !ParsePort(strValue, cmd.nPort)) {
        strError = "--port needs a number from 0 to 65535";
        return false;
      }
    } else if (strName == "--drive") {
      cmd.options.bDrive = true;
    } else if (strName == "--heartbeat-delay") {
      int nDelay = 0;
      // The same digits rule as a port, and at most a minute: a longer hang helps nobody.
      if (!takeValue() || !ParsePort(strValue, nDelay) || nDelay > 60000) {
        strError = "--heartbeat-delay needs a number of milliseconds from 0 to 60000";
        return false;
      }
      cmd.options.nHeartbeatDelayMs = nDelay;
    } else if (strName == "--config-variant") {
      if (!takeValue() || !IsConfigVariant(strValue) || strValue.empty()) {
        strError = "--config-variant needs one of: full, empty, missing, partial, nonhttp, broken";
        return false;
      }
      cmd.options.strConfigVariant = strValue == "full" ? "" : strValue;
    } else {
      strError = "unknown argument: " + a;
      return false;
    }
  }
  return true;
}

const char* UsageText() {
  return "Usage: zqgame-demo-service [--port N] [--config-variant NAME] [--drive]\n"
         "                           [--heartbeat-delay MS] [--quiet]\n"
         "\n"
         "The local demo game service: login page, play entry, sites, remote configuration,\n"
         "heartbeat and token service of the game on one origin on 127.0.0.1. The first line\n"
         "on standard output is the base URL, e.g. http://127.0.0.1:8080.\n"
         "\n"
         "  --port N, -p N          listen on port N (default 0: any free port)\n"
         "  --config-variant NAME   configuration document served to the client:\n"
         "                          full (default), empty, missing, partial, nonhttp, broken\n"
         "  --drive                 the login and play pages run scripts queued with\n"
         "                          POST /api/drive (for tests and scripted screenshots)\n"
         "  --heartbeat-delay MS    answer each heartbeat only after MS milliseconds\n"
         "  --quiet, -q             do not log requests on standard error\n"
         "  --help, -h              show this text\n"
         "\n"
         "Point the client at it with ZQGAME_SERVICE_ORIGIN=<base URL>. SIGINT or SIGTERM stop it.\n";
}
