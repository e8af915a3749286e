// Every window test runs on a session bus of its own, started before the layer can connect to
// one: the tray and the hot keys would otherwise reach the desktop of whoever runs the tests
// (its tray watcher, its portal), and the tests that play those services would meet the real
// ones. The bus is a dbus-daemon listening in a scratch folder, stopped by its process id.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/ScratchFolder.h"

namespace {

class CPrivateSessionBus : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(m_folder.Valid());
    // A bus that starts no service on demand: a desktop's portal, tray or accessibility
    // services installed on the machine must not answer in place of the tests' own.
    m_folder.Write("bus.conf",
                   "<busconfig><type>session</type><listen>unix:dir=" + (m_folder / "") +
                       "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                       "<allow own=\"*\"/></policy></busconfig>");
    // GTK's accessibility bridge would ask this bus for the accessibility bus on every window.
    setenv("NO_AT_BRIDGE", "1", 1);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    m_daemon = fork();
    if (m_daemon == 0) {
      // The daemon goes with the test even when the test dies.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(fds[0]);
      // Its output (an fd limit it may not raise as root in a container) goes to its log, so
      // nothing it starts can hold the test's output open after the test.
      const std::string log = m_folder / "dbus-daemon.log";
      if (FILE* pLog = std::fopen(log.c_str(), "w")) {
        dup2(fileno(pLog), 1);
        dup2(fileno(pLog), 2);
      }
      const std::string config = "--config-file=" + (m_folder / "bus.conf");
      const std::string print = "--print-address=" + std::to_string(fds[1]);
      execlp("dbus-daemon", "dbus-daemon", "--nofork", "--nopidfile", config.c_str(), print.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    ASSERT_GT(m_daemon, 0);
    std::string address;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') address.push_back(ch);
    close(fds[0]);
    ASSERT_FALSE(address.empty()) << "dbus-daemon did not start (package dbus-daemon)";
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  }
  void TearDown() override {
    if (m_daemon <= 0) return;
    kill(m_daemon, SIGTERM);
    waitpid(m_daemon, nullptr, 0);
    m_daemon = -1;
  }

 private:
  CScratchFolder m_folder;
  pid_t m_daemon = -1;
};

[[maybe_unused]] ::testing::Environment* const s_pBus =
    ::testing::AddGlobalTestEnvironment(new CPrivateSessionBus);

}  // namespace
