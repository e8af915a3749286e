// The built zqgame-demo-service program as scripts run it: the URL on the first line, loopback
// only, a clean stop on SIGINT and SIGTERM, and its command line.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "DemoServer.h"
#include "DemoTestSupport.h"

// Starts the built demo service as a child process and judges it from outside, by its output, its
// exit code and TCP connections to its port. CServiceProcess holds the child's PID and the read
// ends of its two pipes; Start comes first, and tests that need the port take it from FirstLine
// before they connect or send a signal. The last test needs no process and calls ParseCommandLine
// directly.
extern char** environ;

namespace {

using demotest::Contains;

// One started copy of the program; the destructor kills it (by its own PID) if a test
// left it running.
class CServiceProcess {
 public:
  // Returns false when a pipe or the spawn fails. Call it once per object: a second call would
  // overwrite the PID and descriptors that the destructor has to clean up.
  bool Start(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child, in the order added: the write ends become standard output
    // and standard error, then the child's copies of the read ends are closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // posix_spawn takes non-const char pointers, hence the copies. argv points into copies and
    // strExe, so neither may change or go away before the spawn call.
    std::vector<std::string> copies = args;
    std::string strExe = ZQ_DEMO_SERVICE_EXE;
    std::vector<char*> argv{strExe.data()};
    for (std::string& s : copies) argv.push_back(s.data());
    argv.push_back(nullptr);
    const int nSpawn = posix_spawn(&m_pid, strExe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A pipe reports its end only when every write end is closed. If the parent kept these,
    // ReadAll would run into its time-out even after the program had exited.
    close(out[1]);
    close(err[1]);
    m_nOut = out[0];
    m_nErr = err[0];
    // After a failed spawn the PID's value is unspecified, and the destructor would send SIGKILL
    // to any positive one.
    if (nSpawn != 0) m_pid = -1;
    return nSpawn == 0;
  }
  ~CServiceProcess() {
    // Wait sets the PID to -1 once it has reaped the child, because the system may give that
    // number to another process.
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      // Reaps the killed child so that it does not stay behind as a zombie.
      waitpid(m_pid, nullptr, 0);
    }
    if (m_nOut >= 0) close(m_nOut);
    if (m_nErr >= 0) close(m_nErr);
  }

  // The first line on standard output, or "" after the time-out.
  std::string FirstLine(int nTimeoutMs = 10000) { return ReadUntilNewline(m_nOut, nTimeoutMs); }
  // Reads until the program closes the stream or time runs out, and keeps the newlines. The tests
  // call it after Wait, so the output must fit in the pipe's buffer, or the child would block
  // while writing and not exit.
  std::string ReadAll(bool bStdout, int nTimeoutMs = 5000) {
    return ReadUntilNewline(bStdout ? m_nOut : m_nErr, nTimeoutMs, true);
  }

  // The exit code, or -1 when it did not exit normally within the time.
  int Wait(int nTimeoutMs = 10000) {
    // Tries every 10 ms, so the default of 10000 ms gives 1000 tries. WNOHANG keeps a hanging
    // program from blocking the test.
    for (int i = 0; i < nTimeoutMs / 10; ++i) {
      int nStatus = 0;
      if (waitpid(m_pid, &nStatus, WNOHANG) == m_pid) {
        m_pid = -1;
        // Death by a signal also gives -1, so a program that does not handle SIGTERM cannot pass
        // for one that stopped with code 0.
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  void Signal(int nSignal) { kill(m_pid, nSignal); }

 private:
  // Takes one byte at a time, so that whatever follows the newline stays in the pipe for a later
  // read.
  static std::string ReadUntilNewline(int fd, int nTimeoutMs, bool bToEnd = false) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      // Waiting in slices of 50 ms brings a silent program back to the deadline check.
      if (poll(&p, 1, 50) <= 0) continue;
      char c = 0;
      // At the end of the stream read gives 0; the text so far is returned, just as on a time-out.
      if (read(fd, &c, 1) != 1) break;
      if (c == '\n' && !bToEnd) return text;
      text += c;
    }
    return text;
  }

  pid_t m_pid = -1;
  int m_nOut = -1, m_nErr = -1;
};

// Whether a TCP connection to address:port is accepted.
bool Connects(const char* pszAddress, int nPort) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(nPort));
  inet_pton(AF_INET, pszAddress, &addr.sin_addr);
  const bool bOk = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return bOk;
}

// The machine's own IPv4 addresses other than loopback.
std::vector<std::string> OtherAddresses() {
  std::vector<std::string> found;
  ifaddrs* pList = nullptr;
  if (getifaddrs(&pList) != 0) return found;
  for (ifaddrs* p = pList; p; p = p->ifa_next) {
    // Entries can lack an address, and other address families are listed here too.
    if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET) continue;
    char buf[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(p->ifa_addr)->sin_addr, buf, sizeof buf);
    if (std::string(buf).rfind("127.", 0) != 0) found.push_back(buf);
  }
  freeifaddrs(pList);
  return found;
}

int PortOf(const std::string& strUrl) {
  std::smatch m;
  if (!std::regex_match(strUrl, m, std::regex(R"(http://127\.0\.0\.1:(\d+))"))) return -1;
  return std::stoi(m[1]);
}

TEST(DemoProgram, PrintsItsUrlFirstAndListensOnlyOnLoopback) {
  CServiceProcess service;
  ASSERT_TRUE(service.Start({"--quiet"}));
  const std::string strUrl = service.FirstLine();
  const int nPort = PortOf(strUrl);
  ASSERT_GT(nPort, 0) << "first line: " << strUrl;
  EXPECT_TRUE(Connects("127.0.0.1", nPort));
  // 127.0.0.2 is this machine too: a socket bound to every address would accept it.
  EXPECT_FALSE(Connects("127.0.0.2", nPort));
  for (const std::string& strAddress : OtherAddresses())
    EXPECT_FALSE(Connects(strAddress.c_str(), nPort)) << strAddress;

  httplib::Client client("127.0.0.1", nPort);
  auto res = client.Get("/qlzt/xml.php");
  ASSERT_TRUE(res);
  // The printed URL has no final slash, while the gw address has one.
  EXPECT_TRUE(Contains(res->body, "gw=\"" + strUrl + "/\""));
}

TEST(DemoProgram, StopsCleanlyOnInterruptAndTerminate) {
  for (int nSignal : {SIGINT, SIGTERM}) {
    CServiceProcess service;
    ASSERT_TRUE(service.Start({"--quiet"}));
    const int nPort = PortOf(service.FirstLine());
    ASSERT_GT(nPort, 0);
    service.Signal(nSignal);
    EXPECT_EQ(service.Wait(), 0) << "signal " << nSignal;
    EXPECT_FALSE(Connects("127.0.0.1", nPort)) << "signal " << nSignal;
  }
}

TEST(DemoProgram, ListensOnTheGivenPortAndFailsWhenItIsTaken) {
  CServiceProcess first;
  ASSERT_TRUE(first.Start({"--quiet"}));
  // This first copy only serves to find a usable port number; it must be stopped and reaped before
  // the number is asked for again.
  const int nPort = PortOf(first.FirstLine());
  ASSERT_GT(nPort, 0);
  first.Signal(SIGTERM);
  ASSERT_EQ(first.Wait(), 0);

  // The port just freed, asked for by number and in both spellings.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--quiet", "--port", std::to_string(nPort)},
        std::vector<std::string>{"--quiet", "--port=" + std::to_string(nPort)}}) {
    CServiceProcess service;
    ASSERT_TRUE(service.Start(args));
    ASSERT_EQ(service.FirstLine(), "http://127.0.0.1:" + std::to_string(nPort));

    // The URL line has been read, so service already holds the port when clash asks for it.
    CServiceProcess clash;
    ASSERT_TRUE(clash.Start({"--port", std::to_string(nPort)}));
    EXPECT_EQ(clash.Wait(), 1);
    EXPECT_TRUE(Contains(clash.ReadAll(false), "cannot listen"));
    service.Signal(SIGTERM);
    EXPECT_EQ(service.Wait(), 0);
  }
}

TEST(DemoProgram, HelpAndBadArguments) {
  CServiceProcess help;
  ASSERT_TRUE(help.Start({"--help"}));
  EXPECT_EQ(help.Wait(), 0);
  EXPECT_TRUE(Contains(help.ReadAll(true), "--port"));

  CServiceProcess bad;
  ASSERT_TRUE(bad.Start({"--port", "http"}));
  // A bad command line ends with 2, a port that is taken with 1.
  EXPECT_EQ(bad.Wait(), 2);
  EXPECT_TRUE(Contains(bad.ReadAll(false), "--port needs a number"));
}

TEST(DemoCommandLine, ParsesEveryOptionAndRefusesBadOnes) {
  struct SCase {
    std::vector<std::string> args;
    bool bOk;
    int nPort;
    std::string strVariant;
    bool bLog;
    bool bDrive = false;
    int nHeartbeatDelayMs = 0;
  };
  // Neighbouring values mark the limits: port 65535 passes and 65536 is refused, a delay of 60000
  // passes and 60001 is refused. The variant "full" is accepted but stored as an empty string.
  const std::vector<SCase> cases = {
      {{}, true, 0, "", true},
      {{"--port", "8080"}, true, 8080, "", true},
      {{"-p", "65535", "-q"}, true, 65535, "", false},
      {{"--port=0", "--config-variant", "broken"}, true, 0, "broken", true},
      {{"--config-variant=full"}, true, 0, "", true},
      {{"--drive", "--heartbeat-delay", "2500"}, true, 0, "", true, true, 2500},
      {{"--heartbeat-delay=60000"}, true, 0, "", true, false, 60000},
      {{"--port"}, false, 0, "", true},
      {{"--port", "65536"}, false, 0, "", true},
      {{"--port", "-1"}, false, 0, "", true},
      {{"--port", "80a"}, false, 0, "", true},
      {{"--config-variant", "odd"}, false, 0, "", true},
      {{"--config-variant="}, false, 0, "", true},
      {{"--heartbeat-delay"}, false, 0, "", true},
      {{"--heartbeat-delay", "60001"}, false, 0, "", true},
      {{"--heartbeat-delay", "1.5"}, false, 0, "", true},
      {{"serve"}, false, 0, "", true},
  };
  for (const SCase& c : cases) {
    // A new object for each row, so that no option carries over from the row before.
    SCommandLine cmd;
    std::string strError;
    const std::string strArgs = testing::PrintToString(c.args);
    ASSERT_EQ(ParseCommandLine(c.args, cmd, strError), c.bOk) << strArgs;
    if (!c.bOk) {
      EXPECT_FALSE(strError.empty()) << strArgs;
      // After a refusal only the error text counts; the contents of cmd are left unchecked.
      continue;
    }
    EXPECT_EQ(cmd.nPort, c.nPort) << strArgs;
    EXPECT_EQ(cmd.options.strConfigVariant, c.strVariant) << strArgs;
    EXPECT_EQ(cmd.options.bLogRequests, c.bLog) << strArgs;
    EXPECT_EQ(cmd.options.bDrive, c.bDrive) << strArgs;
    EXPECT_EQ(cmd.options.nHeartbeatDelayMs, c.nHeartbeatDelayMs) << strArgs;
  }
}

}  // namespace
