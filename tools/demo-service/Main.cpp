// zqgame-demo-service: runs the demo service until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DemoServer.h"

int main(int argc, char** argv) {
  SCommandLine cmd;
  std::string strError;
  if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), cmd, strError)) {
    std::fprintf(stderr, "zqgame-demo-service: %s\n\n%s", strError.c_str(), UsageText());
    return 2;
  }
  if (cmd.bHelp) {
    std::fputs(UsageText(), stdout);
    return 0;
  }

  // Blocked before any thread starts, so every server thread inherits the mask and the
  // signals wait for sigwait below instead of killing the process mid-request.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A browser that closes a connection early must not end the service.
  signal(SIGPIPE, SIG_IGN);

  CDemoServer server(cmd.options);
  if (!server.Start(cmd.nPort)) {
    std::fprintf(stderr, "zqgame-demo-service: cannot listen on 127.0.0.1:%d\n", cmd.nPort);
    return 1;
  }
  // Scripts and tests read this first line to learn the port; flush it before anything else.
  std::printf("%s\n", server.BaseUrl().c_str());
  std::fflush(stdout);
  std::fprintf(stderr,
               "demo service ready\n"
               "  login page:  %s/client/index/qlzt/?from=1_33_0_0_2578_wdqlzt&filename=苍岚剑途\n"
               "  status:      %s/status\n"
               "  client:      ZQGAME_SERVICE_ORIGIN=%s\n",
               server.BaseUrl().c_str(), server.BaseUrl().c_str(), server.BaseUrl().c_str());

  int nSignal = 0;
  sigwait(&stopSignals, &nSignal);
  std::fprintf(stderr, "demo service stopping (signal %d)\n", nSignal);
  server.Stop();
  return 0;
}
