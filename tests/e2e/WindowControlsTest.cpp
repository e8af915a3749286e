// The main window's own controls as a player uses them: maximise and restore, the boss key
// Alt+Q while another program has the focus, the hide button, the tray icon's click and
// menu; the settings menu's refresh, clean (taken up by the next start) and full screen with
// F11 back; the page's own dialogs in Chinese; and a game that comes back by itself when its
// web process is killed, and shows the error page when it is killed again soon after.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>

#include "support/GameSession.h"
#include "support/TrayHost.h"
#include "support/Wait.h"

extern char** environ;

namespace {

using namespace e2e;

class WindowControls : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "the program's windows need a display";
  }
  void TearDown() override {
    if (m_other > 0) {
      kill(m_other, SIGKILL);
      waitpid(m_other, nullptr, 0);
    }
  }
  // Logs in and waits for the game: the main window and its page's first load.
  unsigned long Play() {
    if (!m_session.WaitForLoginPageLoads(1)) return 0;
    m_session.LogIn("云天河");
    const unsigned long nMain = m_session.WaitForMainWindow();
    if (!nMain || !m_session.WaitForPlayPageLoads(1)) return 0;
    return nMain;
  }
  // Another program's window, to hold the focus while the boss key is pressed.
  unsigned long StartOtherProgram() {
    std::string strExe = "xmessage", strName = "-name", strClass = "zqother", strText = "another program";
    char* argv[] = {strExe.data(), strName.data(), strClass.data(), strText.data(), nullptr};
    if (posix_spawnp(&m_other, "xmessage", nullptr, nullptr, argv, environ) != 0) return 0;
    return CXDisplay::WaitForViewable("zqother");
  }
  bool Shown(unsigned long nWindow) { return CXDisplay::Box(nWindow).bViewable; }
  bool WaitShown(unsigned long nWindow, bool bShown) {
    return WaitUntil([&] { return Shown(nWindow) == bShown; });
  }

  CGameSession m_session;
  pid_t m_other = -1;
};

TEST_F(WindowControls, MaximiseRestoreBossKeyHideButtonAndTray) {
  CTrayHost tray;
  ASSERT_TRUE(tray.Start());
  ASSERT_TRUE(m_session.Start()) << m_session.Diagnostics();
  const unsigned long nMain = Play();
  ASSERT_NE(nMain, 0u) << m_session.Diagnostics();

  // Maximised at first; the restore button and then the maximise button in the same place.
  ASSERT_TRUE(WaitUntil([&] { return CXDisplay::IsMaximized(nMain); })) << CXDisplay::WmState(nMain);
  m_session.ClickMainButton("restorebtn");
  EXPECT_TRUE(WaitUntil([&] { return !CXDisplay::IsMaximized(nMain); })) << "restore did not restore";
  m_session.ClickMainButton("maxbtn");
  EXPECT_TRUE(WaitUntil([&] { return CXDisplay::IsMaximized(nMain); })) << "maximise did not maximise";

  // The boss key works while another program has the focus: the first press hides.
  const unsigned long nOther = StartOtherProgram();
  ASSERT_NE(nOther, 0u);
  ASSERT_TRUE(CXDisplay::Activate(nOther));
  CXDisplay::Key("alt+q");
  EXPECT_TRUE(WaitShown(nMain, false)) << "the first Alt+Q did not hide the game";
  CXDisplay::Key("alt+q");
  EXPECT_TRUE(WaitShown(nMain, true)) << "the second Alt+Q did not bring it back";

  // After the hide button, the boss key shows the window again.
  m_session.ClickMainButton("hidebtn");
  EXPECT_TRUE(WaitShown(nMain, false)) << "the hide button did not hide";
  CXDisplay::Key("alt+q");
  EXPECT_TRUE(WaitShown(nMain, true)) << "Alt+Q after the hide button did not show";

  // A tray click hides a shown window and shows a hidden one.
  int nX = 0, nY = 0;
  ASSERT_TRUE(WaitUntil([&] { return tray.FindIcon(&nX, &nY); })) << "no tray icon";
  CXDisplay::ClickAt(nX, nY);
  EXPECT_TRUE(WaitShown(nMain, false)) << "the tray click did not hide";
  CXDisplay::ClickAt(nX, nY);
  EXPECT_TRUE(WaitShown(nMain, true)) << "the tray click did not show";

  // The tray menu's one item closes the game after the question; the login window comes back.
  CXDisplay::ClickAt(nX, nY, 3);
  ASSERT_TRUE(WaitUntil([] { return !CXDisplay::Run("xdotool search --onlyvisible --classname '^ZQGame$'").empty(); }))
      << "no tray menu";
  CXDisplay::Key("Down Return");
  ASSERT_TRUE(m_session.AnswerBox(true)) << m_session.Diagnostics();
  EXPECT_TRUE(CXDisplay::WaitUntilNoneViewable(kMainClass));
  EXPECT_NE(m_session.WaitForLoginWindow(), 0u);
  EXPECT_TRUE(m_session.Program().Running());
}

TEST_F(WindowControls, SettingsMenuPageDialogsAndALostWebProcess) {
  // The window after a reload far longer than the test, so the second kill is surely within it.
  ASSERT_TRUE(m_session.Start({.bDebugOutput = true, .extraEnv = {"ZQGAME_RECOVERY_MS=60000"}}))
      << m_session.Diagnostics();
  const unsigned long nMain = Play();
  ASSERT_NE(nMain, 0u) << m_session.Diagnostics();
  ASSERT_TRUE(WaitUntil([&] { return CXDisplay::IsMaximized(nMain); }));
  const SWindowBox normal = CXDisplay::Box(nMain);

  // Refresh reloads the game page.
  m_session.ChooseSettingsItem(1);
  ASSERT_TRUE(m_session.WaitForPlayPageLoads(2)) << m_session.Diagnostics();

  // Full screen covers the screen; F11 brings the window back where it was. Twice, the
  // second time entering twice from the menu, which must not lose the way back.
  // The window with its frame (the full-screen style has a caption, which the window manager
  // draws) covers the test display's screen (tools/with-display.sh).
  auto covers = [&] {
    const SWindowBox b = CXDisplay::FrameBox(nMain);
    return b.nX == 0 && b.nY == 0 && b.nWidth == 1920 && b.nHeight == 1080;
  };
  auto isNormal = [&] {
    const SWindowBox b = CXDisplay::Box(nMain);
    return b.nX == normal.nX && b.nY == normal.nY && b.nWidth == normal.nWidth && b.nHeight == normal.nHeight;
  };
  for (int nRound = 1; nRound <= 2; ++nRound) {
    SCOPED_TRACE("round " + std::to_string(nRound));
    for (int nEnter = 0; nEnter < nRound; ++nEnter) m_session.ChooseSettingsItem(3);
    EXPECT_TRUE(WaitUntil(covers)) << "not full screen: " << CXDisplay::FrameBox(nMain).nX << ","
                                   << CXDisplay::FrameBox(nMain).nY << " " << CXDisplay::FrameBox(nMain).nWidth
                                   << "x" << CXDisplay::FrameBox(nMain).nHeight << " " << CXDisplay::WmState(nMain);
    CXDisplay::Key("F11");
    EXPECT_TRUE(WaitUntil(isNormal)) << "F11 did not bring the window back: " << CXDisplay::Box(nMain).nWidth
                                     << "x" << CXDisplay::Box(nMain).nHeight;
  }

  // A page's confirm() in Chinese, both answers reaching the page.
  for (const bool bOk : {true, false}) {
    SCOPED_TRACE(bOk ? "OK" : "Cancel");
    const size_t nBefore = m_session.Demo().CountEvents("confirm");
    m_session.Demo().Drive("play", "setTimeout(function () { document.getElementById('btn-confirm').click(); }, 0);");
    const unsigned long nBox = m_session.WaitForBox();
    ASSERT_NE(nBox, 0u) << m_session.Diagnostics();
    EXPECT_EQ(CXDisplay::Title(nBox), "页面提示");
    ASSERT_TRUE(m_session.AnswerBox(bOk));
    ASSERT_TRUE(m_session.Demo().WaitForEvents("confirm", "", nBefore + 1));
    EXPECT_EQ(m_session.Demo().Snapshot().events.back().strDetail, bOk ? "yes" : "no");
  }

  // The page's leave-or-reload question, asked once the player has touched the page.
  m_session.Demo().Drive("play", "window.onbeforeunload = function (e) { e.preventDefault(); e.returnValue = ''; };"
                                 " zqDriveReport('armed', 'beforeunload');");
  ASSERT_TRUE(m_session.Demo().WaitForEvents("armed", "beforeunload", 1));
  CXDisplay::ClickIn(nMain, CXDisplay::Box(nMain).nWidth / 3, CXDisplay::Box(nMain).nHeight / 2);
  m_session.Demo().Drive("play", "setTimeout(function () { location.reload(); }, 0);");
  const unsigned long nLeave = m_session.WaitForBox();
  ASSERT_NE(nLeave, 0u) << m_session.Diagnostics();
  EXPECT_EQ(CXDisplay::Title(nLeave), "页面提示");
  ASSERT_TRUE(m_session.AnswerBox(true));
  ASSERT_TRUE(m_session.WaitForPlayPageLoads(3)) << m_session.Diagnostics();

  // The web process killed during play: the window stays and the game comes back by itself.
  ASSERT_TRUE(m_session.KillWebProcesses()) << m_session.Diagnostics();
  ASSERT_TRUE(m_session.WaitForPlayPageLoads(4)) << "the game did not come back\n" << m_session.Diagnostics();
  m_session.Demo().Drive("play", "zqDriveReport('alive', 'after the kill');");
  ASSERT_TRUE(m_session.Demo().WaitForEvents("alive", "after the kill", 1)) << m_session.Diagnostics();
  EXPECT_TRUE(Shown(nMain));
  // Killed again soon after: the error page in place of the game, in the game's browser and
  // in the hidden login window's, which shared the process; no reload of the game.
  ASSERT_TRUE(m_session.KillWebProcesses()) << m_session.Diagnostics();
  EXPECT_TRUE(WaitUntil([&] { return m_session.CountOutputLines("the error page is shown") == 2; }))
      << m_session.Diagnostics();
  EXPECT_EQ(m_session.Demo().CountEvents("ready", "play "), 4u) << "the game was loaded again";
  // Refresh brings the game back from the error page.
  m_session.ChooseSettingsItem(1);
  EXPECT_TRUE(m_session.WaitForPlayPageLoads(5)) << m_session.Diagnostics();
  EXPECT_TRUE(m_session.Program().Running());
  EXPECT_TRUE(Shown(nMain));

  // Clean: asked, noted in Config.ini, confirmed; the next start empties the cache.
  m_session.ChooseSettingsItem(2);
  const unsigned long nAsk = m_session.WaitForBox();
  ASSERT_NE(nAsk, 0u);
  ASSERT_TRUE(m_session.AnswerBox(true));
  ASSERT_TRUE(m_session.AnswerBox(true)) << "no notice after the clean request";
  const std::string strConfig = CScratchFolder::ReadFile(m_session.Program().Config().string());
  EXPECT_NE(strConfig.find("ClearCache=1"), std::string::npos) << strConfig;

  const std::string strMarker = (m_session.Program().Cache() / "zq-e2e-marker").string();
  CScratchFolder::WriteFile(strMarker, "old");
  ASSERT_TRUE(m_session.Restart());
  ASSERT_NE(m_session.WaitForLoginWindow(), 0u) << m_session.Diagnostics();
  EXPECT_FALSE(std::filesystem::exists(strMarker)) << "the next start kept the cache";
  EXPECT_NE(CScratchFolder::ReadFile(m_session.Program().Config().string()).find("ClearCache=0"), std::string::npos);
}

}  // namespace
