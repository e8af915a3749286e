// One run of the whole program as a player meets it: the demo service with driven pages,
// the system browser replaced by the recorder, the program copy started against the service,
// and the player's hands on the two windows' buttons and on the program's message boxes.
// The cases of one flow share one session, in the order a player would go.
#pragma once

#include <string>
#include <vector>

#include "BrowserRecorder.h"
#include "DemoSession.h"
#include "ProgramCopy.h"
#include "XDisplay.h"

namespace e2e {

inline constexpr const char* kLoginClass = "ZQGame_LoginWnd";
inline constexpr const char* kMainClass = "ZQGame_MainWnd";
// The login page's host window: a top-level popup owned by the login window. The main
// window's host window is a child inside the main window, not a window of its own on X.
inline constexpr const char* kLoginPageClass = "ZQGame_BrowserWnd";
inline constexpr const char* kBoxClass = "#32770";

struct SSessionOptions {
  // ZQGAME_TIMER_MS; 0 leaves the program's own minute.
  int nTimerMs = 0;
  // [INFO] gamename; the login window puts it into the login page's address unencoded, so
  // "&hold=NAME" holds that page's first load (see CDemoSession::Release).
  std::string strGameName = "苍岚剑途";
  // ZQGAME_DEBUG=1: the program's debug lines on its standard error (OutputText).
  bool bDebugOutput = false;
  // More variables for the program ("NAME=value"), over the copy's own (CProgramCopy::Start).
  std::vector<std::string> extraEnv = {};
  // The processors the program and its engine processes may use; empty for all of them.
  std::vector<int> cpus = {};
};

class CGameSession {
 public:
  ~CGameSession();
  // Starts the service and the program; false (with the reason in Diagnostics) when either
  // could not start.
  bool Start(const SSessionOptions& options = {});
  // Starts the program once more in the same folders (a player's next start).
  bool Restart(const SSessionOptions& options = {});

  CProgramCopy& Program() { return m_program; }
  CDemoSession& Demo() { return m_demo; }
  CBrowserRecorder& Browser() { return m_browser; }

  unsigned long WaitForLoginWindow() { return CXDisplay::WaitForViewable(kLoginClass); }
  unsigned long WaitForMainWindow() { return CXDisplay::WaitForViewable(kMainClass); }
  // Waits for the login page's n-th load (it announces itself from a driven page).
  bool WaitForLoginPageLoads(size_t nCount) { return m_demo.WaitForPageLoads("login", nCount); }
  bool WaitForPlayPageLoads(size_t nCount) { return m_demo.WaitForPageLoads("play", nCount); }

  // Fills the login page's form and submits it: the page calls LoginSucc with the service's
  // uid and token and walks to the play entry.
  void LogIn(const std::string& strAccount);

  // The login skin's buttons by name ("frame_homebtn", ...): fixed places in the fixed-size
  // window.
  void ClickLoginButton(const std::string& strName);
  // The main skin's title-bar buttons by name ("paybtn", "menubtn", "restorebtn", ...), placed
  // from the window's right edge.
  void ClickMainButton(const std::string& strName);
  // Opens the settings menu and chooses its n-th item (1 refresh, 2 clean, 3 full screen).
  void ChooseSettingsItem(int nItem);

  // Waits for a message box; 0 if none came.
  static unsigned long WaitForBox() { return CXDisplay::WaitForViewable(kBoxClass); }
  // Answers the box on the screen: Return takes its default button (Yes, OK), a click the
  // second (No, Cancel). Waits until it is gone.
  static bool AnswerBox(bool bFirstButton);
  // Closes the login window on the screen with Alt+F4 and answers its question with yes, so
  // the program ends as a player ends it. False when there was no login window or no box.
  static bool CloseLoginWindow();

  // Kills the program's web processes (every page's) and waits until the program has reaped
  // them, so it has heard of their end. False when there was none or one stayed.
  bool KillWebProcesses();
  // How many lines of the program's output so far hold strPart.
  size_t CountOutputLines(const std::string& strPart) const;

  // The last address the recorder got after nBefore addresses, waiting for it; "" if none.
  std::string NextBrowserUrl(size_t nBefore);

  // The program's output, the recorder's addresses and the page events, for failure messages.
  std::string Diagnostics();

 private:
  bool StartProgram(const SSessionOptions& options);

  CDemoSession m_demo;
  CBrowserRecorder m_browser;
  CProgramCopy m_program;
};

}  // namespace e2e
