// The program exits while its configuration request still waits on the service. Each case runs
// in a copy of this test program: the copy starts the fetch of the process-wide context against
// a server here, waits until the server holds the request, and exits as the program does
// (exit(): static destructors, the context's among them). The server either never answers, or
// answers only once the context is gone; the copy must end on its own and cleanly.
//
// Under ASan (the unit tests also run under it) the copy marks the gone context's memory as
// unusable before the late answer is sent, so a worker that still wrote into the context
// would end the copy with a report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestHttpServer.h"
#include "app/ClientContext.h"
#include "support/TestCopy.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZQ_POISON_MEMORY(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#else
#define ZQ_POISON_MEMORY(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr char kChildVariable[] = "ZQGAME_TEST_EXIT_CHILD";  // the case, in the copy
constexpr char kHeldFdVariable[] = "ZQGAME_TEST_EXIT_HELD_FD";
constexpr char kAnswerFdVariable[] = "ZQGAME_TEST_EXIT_ANSWER_FD";

// A document that would change every address, so a worker that stored it would write.
constexpr char kDocument[] =
    "<r><url gw='http://gw.example/' kf='http://kf.example/' bbs='http://bbs.example/'"
    " recharge='http://pay.example/' token='http://token.example/' heart='http://heart.example/'/></r>";

struct SExitCase {
  const char* name;
  bool bAnswerAfterTheContextIsGone;  // otherwise the server never answers while the copy lives
};

void PrintTo(const SExitCase& c, std::ostream* os) { *os << c.name; }

class RemoteConfigAtExit : public ::testing::TestWithParam<SExitCase> {};

// --- in the copy ---------------------------------------------------------------------------------

CClientContext* g_pContext = nullptr;
int g_nThreadsBeforeFetch = 0;
int g_nAnswerFd = -1;

int ThreadCount() {
  std::error_code ec;
  int nCount = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec))
    ++nCount;
  return nCount;
}

// Registered before the context exists, so exit runs it after the context's destructor.
void AnswerOnceTheContextIsGone() {
  ZQ_POISON_MEMORY(g_pContext, sizeof(CClientContext));
  const char cGo = 'a';
  if (write(g_nAnswerFd, &cGo, 1) != 1) std::_Exit(3);
  // The worker gets its answer now; the copy ends once the worker has, so that whatever it
  // does with the answer happens inside this process. Nobody keeps a handle to the worker
  // (the program does not either), so the copy watches its own list of threads.
  for (int nRound = 0; ThreadCount() > g_nThreadsBeforeFetch; ++nRound) {
    if (nRound > 20000) std::_Exit(4);  // the worker never ended: not an ASan report, a hang
    usleep(1000);
  }
}

[[noreturn]] void RunExitChild(const SExitCase& c) {
  g_nAnswerFd = std::atoi(std::getenv(kAnswerFdVariable));
  const int nHeldFd = std::atoi(std::getenv(kHeldFdVariable));
  if (c.bAnswerAfterTheContextIsGone) std::atexit(AnswerOnceTheContextIsGone);
  g_pContext = CClientContext::Instance();
  g_nThreadsBeforeFetch = ThreadCount();
  g_pContext->StartRemoteConfig();
  char cHeld = 0;
  if (read(nHeldFd, &cHeld, 1) != 1) std::_Exit(2);  // the server holds the request now
  std::exit(0);
}

// --- in the test ---------------------------------------------------------------------------------

TEST_P(RemoteConfigAtExit, ProgramEndsOnItsOwnAndNothingTouchesTheGoneContext) {
  const SExitCase& c = GetParam();
  if (const char* pszChild = std::getenv(kChildVariable); pszChild && *pszChild) RunExitChild(c);

  int held[2];
  int answer[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(answer), 0);
  CTestHttpServer server;
  server.Get("/qlzt/xml.php", [&](const httplib::Request&, httplib::Response& response) {
    const char cHeld = 'h';
    if (write(held[1], &cHeld, 1) != 1) return;
    // Answers when the copy says its context is gone, or, when it never says so, once the
    // copy has ended.
    char cGo = 0;
    if (read(answer[0], &cGo, 1) == 1) response.set_content(kDocument, "text/xml");
  });
  ASSERT_TRUE(server.Start());

  SCopyOptions options;
  options.addVariables = {std::string(kChildVariable) + "=1",
                          std::string(kHeldFdVariable) + "=" + std::to_string(held[0]),
                          std::string(kAnswerFdVariable) + "=" + std::to_string(answer[1]),
                          "ZQGAME_SERVICE_ORIGIN=http://127.0.0.1:" + std::to_string(server.Port())};
  // Far below HttpGet's 30 s request time-out: an exit that waited for the hanging request
  // would still be waiting when this runs out.
  options.nWaitMs = 20000;
  const int nExit = RunCurrentTestInCopy(options);

  const char cGo = 'e';
  EXPECT_EQ(write(answer[1], &cGo, 1), 1);  // releases a request the copy left behind
  EXPECT_NE(nExit, kCopyDidNotExit) << "exit waited for the configuration request";
  EXPECT_EQ(nExit, 0) << "the copy failed (a sanitizer report, or the exit code of its step)";
  EXPECT_EQ(server.RequestCount(), 1u);
  for (int fd : {held[0], held[1], answer[0], answer[1]}) close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RemoteConfigAtExit,
    ::testing::Values(SExitCase{"ServiceNeverAnswers", false},
                      SExitCase{"ServiceAnswersAfterTheContextIsGone", true}),
    [](const ::testing::TestParamInfo<SExitCase>& info) { return std::string(info.param.name); });

}  // namespace
