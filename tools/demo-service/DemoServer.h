// The local demo game service: one HTTP origin on 127.0.0.1 that plays every web side the
// client talks to - login page, play entry, official site, customer service, forum, payment,
// remote configuration, heartbeat and the token service - and records what it was sent. Also
// the command line of the program that runs it.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DemoRecorder.h"
#include "PageDriver.h"

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

struct SDemoOptions {
  // The configuration document served when a request names no variant ("" = the full one).
  std::string strConfigVariant;
  // One line per request on standard error, for a person watching the client at work.
  bool bLogRequests = false;
  // The login and play pages ask /api/drive for scripts to run (see PageDriver.h), for
  // whole-program tests and scripted screenshots; off for a person playing.
  bool bDrive = false;
  // Every heartbeat is answered only after this long: a hanging heartbeat service, for
  // measuring what the client does meanwhile.
  int nHeartbeatDelayMs = 0;
};

class CDemoServer {
 public:
  explicit CDemoServer(SDemoOptions options = {});
  ~CDemoServer();
  CDemoServer(const CDemoServer&) = delete;
  CDemoServer& operator=(const CDemoServer&) = delete;

  // Binds 127.0.0.1:nPort (0 picks a free port) and serves on a thread of its own. Returns
  // once requests are being accepted; false when the port cannot be bound.
  bool Start(int nPort);
  // Stops serving and waits for the serving thread; safe to call more than once.
  void Stop();

  int Port() const { return m_nPort; }
  // "http://127.0.0.1:PORT", no trailing slash.
  std::string BaseUrl() const;
  // The origin addresses in a response should point at: the Host the request came with when
  // it is a plain host[:port], so a client that reached us as "localhost" stays there; else
  // BaseUrl().
  std::string OriginFor(const httplib::Request& req) const;

  CDemoRecorder& Recorder() { return m_recorder; }
  CPageDriver& Driver() { return m_driver; }
  const SDemoOptions& Options() const { return m_options; }

 private:
  void InstallRoutes();

  SDemoOptions m_options;
  CDemoRecorder m_recorder;
  CPageDriver m_driver;
  std::unique_ptr<httplib::Server> m_pServer;
  std::thread m_thread;
  int m_nPort = 0;
};

// The program's command line: --port N, --config-variant NAME, --drive,
// --heartbeat-delay MS, --quiet, --help.
struct SCommandLine {
  int nPort = 0;  // 0: any free port
  bool bHelp = false;
  SDemoOptions options;
};

// Parses the arguments after the program name. On failure returns false and says why in
// strError; cmd keeps whatever was parsed before the bad argument.
bool ParseCommandLine(const std::vector<std::string>& args, SCommandLine& cmd, std::string& strError);

const char* UsageText();
