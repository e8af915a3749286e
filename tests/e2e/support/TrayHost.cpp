#include "TrayHost.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "Wait.h"
#include "XDisplay.h"

namespace e2e {

CTrayHost::~CTrayHost() { Stop(); }

bool CTrayHost::Start() {
  m_pid = fork();
  if (m_pid == 0) {
    // The host goes with this program even when it dies, so CTest never waits on it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    execlp("trayer", "trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
           "120", "--heighttype", "pixel", "--height", "32",
           // A dock with a strut: the window manager keeps it above the game's maximised
           // window, where a player can click it.
           "--SetDockType", "true", "--SetPartialStrut", "true",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  if (m_pid < 0) return false;
  return WaitUntil([] { return !CXDisplay::FindByClass("panel").empty(); });
}

void CTrayHost::Stop() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  waitpid(m_pid, nullptr, 0);
  m_pid = -1;
}

bool CTrayHost::FindIcon(int* pX, int* pY) const {
  const std::vector<unsigned long> panels = CXDisplay::FindByClass("panel");
  if (panels.empty()) return false;
  // The icon's line in the panel's tree ends with its size and absolute position
  // ("24x24+0+0  +1800+1050").
  const std::string strTree = CXDisplay::Run("xwininfo -tree -id " + std::to_string(panels.front()));
  const std::regex line("\\(\"[^\"]*\" \"ZQGame\"\\)\\s+(\\d+)x(\\d+)[+-]\\d+[+-]\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)");
  std::smatch m;
  if (!std::regex_search(strTree, m, line)) return false;
  const int nWidth = std::stoi(m[1]), nHeight = std::stoi(m[2]);
  if (nWidth < 4 || nHeight < 4) return false;
  *pX = std::stoi(m[3]) + nWidth / 2;
  *pY = std::stoi(m[4]) + nHeight / 2;
  return true;
}

}  // namespace e2e
