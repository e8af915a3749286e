// The play entry as the game's server sees it: requested once per switch, by the main window
// only, also with the program held to two processors; and a play entry the hidden login page
// reaches again while the game is open opens no second main window and leaves the player's
// window shown or hidden as it was.
#include <gtest/gtest.h>
#include <sched.h>

#include <fstream>

#include "support/CaseName.h"
#include "support/GameSession.h"
#include "support/Wait.h"

namespace {

using namespace e2e;

constexpr const char* kPlayEntry = "/webgameapi/index/?uid=&server=1";
// The login window's debug line when the play entry comes again while the game is open.
constexpr const char* kAgainLine = "the play entry again while the main window is open";

size_t PlayEntries(CGameSession& session) { return session.Demo().Snapshot().nPlayEntries; }
// Loads of the game page that ran its scripts, in any browser of the program.
size_t GamesRun(CGameSession& session) { return session.Demo().CountEvents("ready", "play "); }

// The first two processors this test may use; empty when it may use fewer.
std::vector<int> TwoProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int n = 0; n < CPU_SETSIZE && cpus.size() < 2; ++n)
    if (CPU_ISSET(n, &set)) cpus.push_back(n);
  if (cpus.size() < 2) cpus.clear();
  return cpus;
}

// "Cpus_allowed_list" of a process, e.g. "0-1"; "" when it cannot be read.
std::string AllowedCpus(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string strLine; std::getline(status, strLine);)
    if (strLine.rfind("Cpus_allowed_list:", 0) == 0) return strLine.substr(strLine.find_first_not_of(" \t", 18));
  return std::string();
}

class PlayEntryBase : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "the program's windows need a display";
  }
  CGameSession m_session;
};

struct SSwitchCase {
  const char* name;
  bool bPinned;  // the program and its engine processes on two processors only
};

class PlayEntrySwitch : public PlayEntryBase, public testing::WithParamInterface<SSwitchCase> {};

// Three switches in one session, each back through the main window's close: every one
// requests the game once and runs it once, in the main window.
TEST_P(PlayEntrySwitch, RequestsTheGameOnceEachTime) {
  SSessionOptions options;
  if (GetParam().bPinned) {
    options.cpus = TwoProcessors();
    if (options.cpus.empty()) GTEST_SKIP() << "this test may use fewer than two processors";
  }
  ASSERT_TRUE(m_session.Start(options)) << m_session.Diagnostics();
  ASSERT_NE(m_session.WaitForLoginWindow(), 0u) << m_session.Diagnostics();
  ASSERT_TRUE(m_session.WaitForLoginPageLoads(1)) << m_session.Diagnostics();
  if (GetParam().bPinned) {
    const std::string strCpus = std::to_string(options.cpus[0]) + "-" + std::to_string(options.cpus[1]);
    const std::string strCpuList = std::to_string(options.cpus[0]) + "," + std::to_string(options.cpus[1]);
    auto pinned = [&](pid_t pid) {
      const std::string strAllowed = AllowedCpus(pid);
      return strAllowed == strCpus || strAllowed == strCpuList;
    };
    EXPECT_TRUE(pinned(m_session.Program().Pid())) << AllowedCpus(m_session.Program().Pid());
    for (const pid_t child : m_session.Program().Children("WebKitWebProcess"))
      EXPECT_TRUE(pinned(child)) << "web process " << child << ": " << AllowedCpus(child);
  }

  for (size_t nSwitch = 1; nSwitch <= 3; ++nSwitch) {
    SCOPED_TRACE("switch " + std::to_string(nSwitch));
    m_session.Demo().Drive("login", std::string("location.href = '") + kPlayEntry + "';");
    const unsigned long nMain = m_session.WaitForMainWindow();
    ASSERT_NE(nMain, 0u) << m_session.Diagnostics();
    // The main window's copy comes after the login browser's would have: the switch used to
    // act only once the login browser had the document.
    ASSERT_TRUE(m_session.WaitForPlayPageLoads(nSwitch)) << m_session.Diagnostics();
    EXPECT_EQ(PlayEntries(m_session), nSwitch) << m_session.Diagnostics();
    EXPECT_EQ(GamesRun(m_session), nSwitch) << m_session.Diagnostics();
    EXPECT_EQ(CXDisplay::FindByClass(kMainClass).size(), 1u);

    m_session.ClickMainButton("closebtn");
    ASSERT_TRUE(m_session.AnswerBox(true)) << m_session.Diagnostics();
    ASSERT_TRUE(CXDisplay::WaitUntilNoneViewable(kMainClass));
    ASSERT_NE(m_session.WaitForLoginWindow(), 0u) << m_session.Diagnostics();
    // The login page's reload (message 1000): the login browser held the login page all along.
    ASSERT_TRUE(m_session.WaitForLoginPageLoads(nSwitch + 1)) << m_session.Diagnostics();
  }
  EXPECT_EQ(PlayEntries(m_session), 3u) << m_session.Diagnostics();
  EXPECT_EQ(m_session.Demo().CountEvents("ready", "login "), 4u) << "the login page loaded other than by its reloads";
}

INSTANTIATE_TEST_SUITE_P(Switches, PlayEntrySwitch,
                         testing::Values(SSwitchCase{"every processor", false},
                                         SSwitchCase{"two processors", true}),
                         ByCaseName());

struct SAgainCase {
  const char* name;
  bool bHidden;  // the boss key hid the game before the play entry came again
};

class PlayEntryAgain : public PlayEntryBase, public testing::WithParamInterface<SAgainCase> {};

TEST_P(PlayEntryAgain, KeepsTheOneMainWindowAsThePlayerLeftIt) {
  // The login page walks to the play entry by itself once "second" is released.
  ASSERT_TRUE(m_session.Start({.strGameName = "苍岚剑途&again=second", .bDebugOutput = true}))
      << m_session.Diagnostics();
  ASSERT_TRUE(m_session.WaitForLoginPageLoads(1)) << m_session.Diagnostics();
  m_session.LogIn("云天河");
  const unsigned long nMain = m_session.WaitForMainWindow();
  ASSERT_NE(nMain, 0u) << m_session.Diagnostics();
  ASSERT_TRUE(m_session.WaitForPlayPageLoads(1)) << m_session.Diagnostics();
  ASSERT_TRUE(CXDisplay::WaitUntilNoneViewable(kLoginClass));
  if (GetParam().bHidden) {
    CXDisplay::Key("alt+q");
    ASSERT_TRUE(WaitUntil([&] { return !CXDisplay::Box(nMain).bViewable; })) << "the boss key did not hide the game";
  }

  m_session.Demo().Release("second");
  ASSERT_TRUE(m_session.Demo().WaitForEvents("again", "second", 1)) << m_session.Diagnostics();
  ASSERT_TRUE(WaitUntil([&] { return m_session.Program().OutputText().find(kAgainLine) != std::string::npos; }))
      << "main windows: " << CXDisplay::FindByClass(kMainClass).size() << "\n"
      << m_session.Diagnostics();
  EXPECT_EQ(CXDisplay::FindByClass(kMainClass).size(), 1u) << "a second main window";
  EXPECT_EQ(CXDisplay::Box(nMain).bViewable, !GetParam().bHidden) << "the game's window changed";
  EXPECT_EQ(CXDisplay::Viewable(kLoginClass), 0u) << "the login window came back";
  EXPECT_EQ(PlayEntries(m_session), 1u) << m_session.Diagnostics();
  EXPECT_EQ(GamesRun(m_session), 1u) << m_session.Diagnostics();
}

INSTANTIATE_TEST_SUITE_P(Again, PlayEntryAgain,
                         testing::Values(SAgainCase{"game shown", false}, SAgainCase{"game hidden", true}),
                         ByCaseName());

}  // namespace
