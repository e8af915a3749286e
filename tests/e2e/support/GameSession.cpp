#include "GameSession.h"

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "Escape.h"
#include "Wait.h"
#include "support/ScratchFolder.h"

namespace e2e {

namespace {

// Centres of the login skin's buttons in window pixels (ui/skin/login.xml).
const std::map<std::string, std::pair<int, int>> kLoginButtons = {
    {"frame_minbtn", {1299, 169}},  {"frame_closebtn", {1338, 169}}, {"frame_homebtn", {446, 209}},
    {"frame_paybtn", {612, 209}},   {"frame_servicebtn", {778, 209}}, {"frame_bbsbtn", {944, 209}},
};

// The main skin's title-bar buttons, right-aligned (ui/skin/main.xml): each button's centre
// as its distance from the window's right edge, and its centre's height. "maxbtn" and
// "restorebtn" share a place; only one of them shows at a time.
const std::map<std::string, std::pair<int, int>> kMainButtons = {
    {"closebtn", {20, 13}},  {"maxbtn", {53, 13}},   {"restorebtn", {53, 13}}, {"minbtn", {81, 13}},
    {"hidebtn", {109, 13}},  {"menubtn", {146, 13}}, {"bbsbtn", {223, 13}},    {"homebtn", {281, 13}},
    {"paybtn", {326, 13}},
};

}  // namespace

CGameSession::~CGameSession() {
  m_program.Kill();
  m_demo.Stop();
}

bool CGameSession::Start(const SSessionOptions& options) {
  if (!m_program.Valid() || !m_demo.Start()) return false;
  if (!m_browser.Install(m_program.DataHome(), m_program.ConfigHome())) return false;
  return StartProgram(options);
}

bool CGameSession::Restart(const SSessionOptions& options) {
  m_program.Kill();
  return StartProgram(options);
}

bool CGameSession::StartProgram(const SSessionOptions& options) {
  CScratchFolder::WriteFile(m_program.GameInfo().string(), "[INFO]\ngamename=" + options.strGameName + "\n");
  std::vector<std::string> env = {"ZQGAME_SERVICE_ORIGIN=" + m_demo.Origin()};
  if (options.nTimerMs > 0) env.push_back("ZQGAME_TIMER_MS=" + std::to_string(options.nTimerMs));
  if (options.bDebugOutput) env.push_back("ZQGAME_DEBUG=1");
  env.insert(env.end(), options.extraEnv.begin(), options.extraEnv.end());
  return m_program.Start(env, options.cpus);
}

void CGameSession::LogIn(const std::string& strAccount) {
  m_demo.Drive("login", "document.getElementById('account').value = " + JsonQuote(strAccount) +
                            "; document.getElementById('password').value = 'secret';"
                            " document.getElementById('login-form').requestSubmit();");
}

void CGameSession::ClickLoginButton(const std::string& strName) {
  const auto it = kLoginButtons.find(strName);
  if (it == kLoginButtons.end()) return;
  CXDisplay::ClickIn(CXDisplay::Viewable(kLoginClass), it->second.first, it->second.second);
}

void CGameSession::ClickMainButton(const std::string& strName) {
  const auto it = kMainButtons.find(strName);
  if (it == kMainButtons.end()) return;
  const unsigned long nMain = CXDisplay::Viewable(kMainClass);
  const SWindowBox box = CXDisplay::Box(nMain);
  // A player's hand comes to the button from elsewhere. Clicked again where the pointer rests,
  // a title-bar button took the click only some 15 s later (the button's tooltip showing then;
  // a fault of its own, left to the window kit's work).
  CXDisplay::Run("xdotool mousemove --sync " + std::to_string(box.nX + box.nWidth / 2) + " " +
                 std::to_string(box.nY + box.nHeight / 2));
  CXDisplay::ClickIn(nMain, box.nWidth - it->second.first, it->second.second);
}

void CGameSession::ChooseSettingsItem(int nItem) {
  ClickMainButton("menubtn");
  // The menu is a pop-up window of its own; the keys go to it once it is on the screen.
  WaitUntil([] { return !CXDisplay::Run("xdotool search --onlyvisible --classname '^ZQGame$'").empty(); }, 5000);
  std::string strKeys;
  for (int i = 0; i < nItem; ++i) strKeys += " Down";
  CXDisplay::Key(strKeys + " Return");
}

bool CGameSession::AnswerBox(bool bFirstButton) {
  const unsigned long nBox = WaitForBox();
  if (!nBox) return false;
  CXDisplay::Activate(nBox);
  if (bFirstButton) {
    CXDisplay::Key("Return");
  } else {
    // The boxes' buttons stand in a row at the right under the text, 88 x 28 with 16-pixel
    // margins (platform/win32/src/MessageBox.cpp); the second answer is the last of them.
    // The questions asked here fit on one line of text (20 pixels). The layer's buttons take
    // no keyboard focus, so only the default answer has a key.
    const SWindowBox box = CXDisplay::Box(nBox);
    CXDisplay::ClickIn(nBox, box.nWidth - 16 - 44, 16 + 20 + 16 + 14);
  }
  return WaitUntil([&] { return !CXDisplay::Box(nBox).bViewable; });
}

bool CGameSession::CloseLoginWindow() {
  const unsigned long nLogin = CXDisplay::Viewable(kLoginClass);
  if (!nLogin || !CXDisplay::Activate(nLogin)) return false;
  CXDisplay::Key("alt+F4");
  return AnswerBox(true);
}

std::string CGameSession::NextBrowserUrl(size_t nBefore) {
  const std::vector<std::string> urls = m_browser.WaitForCount(nBefore + 1);
  return urls.size() > nBefore ? urls.back() : std::string();
}

bool CGameSession::KillWebProcesses() {
  const std::vector<pid_t> web = m_program.Children("WebKitWebProcess");
  if (web.empty()) return false;
  for (pid_t pid : web) kill(pid, SIGKILL);
  // A killed child stays in /proc until its parent has waited for it.
  return WaitUntil([&] {
    return std::none_of(web.begin(), web.end(),
                        [](pid_t pid) { return std::filesystem::exists("/proc/" + std::to_string(pid)); });
  });
}

size_t CGameSession::CountOutputLines(const std::string& strPart) const {
  std::istringstream lines(m_program.OutputText());
  size_t nCount = 0;
  for (std::string strLine; std::getline(lines, strLine);)
    if (strLine.find(strPart) != std::string::npos) ++nCount;
  return nCount;
}

std::string CGameSession::Diagnostics() {
  std::string strText = "program output:\n" + m_program.OutputText() + "\nsystem browser got:\n";
  for (const std::string& strUrl : m_browser.Urls()) strText += "  " + strUrl + "\n";
  const SDemoSnapshot snapshot = m_demo.Snapshot();
  strText += "logins: " + std::to_string(snapshot.logins.size()) + ", heartbeats: " +
             std::to_string(snapshot.heartbeats.size()) + ", answers: " + std::to_string(snapshot.answers.size()) +
             "\npage events:\n";
  for (const SEventRecord& event : snapshot.events)
    strText += "  " + event.strKind + " " + event.strDetail + "\n";
  return strText;
}

}  // namespace e2e
