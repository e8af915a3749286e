#include "XDisplay.h"

#include <cstdio>
#include <cstring>
#include <regex>
#include <sstream>

#include "Wait.h"

namespace e2e {

namespace {

int Field(const std::string& strText, const std::string& strLabel) {
  const size_t n = strText.find(strLabel);
  if (n == std::string::npos) return 0;
  return std::atoi(strText.c_str() + n + strLabel.size());
}

std::string Id(unsigned long nWindow) { return std::to_string(nWindow); }

// Standard output of a shell command line, as it is given.
std::string Output(const std::string& strCommandLine) {
  std::string strOut;
  FILE* pPipe = popen(strCommandLine.c_str(), "r");
  if (!pPipe) return strOut;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pPipe)) > 0) strOut.append(buffer, n);
  pclose(pPipe);
  return strOut;
}

}  // namespace

std::string CXDisplay::Run(const std::string& strCommand) { return Output(strCommand + " 2>/dev/null"); }

std::vector<unsigned long> CXDisplay::FindByClass(const std::string& strClass) {
  // xdotool matches a regular expression: anchored, with the class's "#" and "_" as they are.
  // A window that goes away while xdotool walks the tree (a message box just answered) ends
  // the search with an X error and no output at all, as if nothing matched: look again then.
  const std::string strCommand = "xdotool search --classname '^" + strClass + "$' 2>&1";
  std::string strOut;
  for (int nTry = 0; nTry < 100; ++nTry) {
    strOut = Output(strCommand);
    if (strOut.find("X Error") == std::string::npos) break;
  }
  std::vector<unsigned long> windows;
  std::istringstream lines(strOut);
  std::string strLine;
  while (std::getline(lines, strLine)) {
    char* pEnd = nullptr;
    const unsigned long nWindow = std::strtoul(strLine.c_str(), &pEnd, 10);
    if (nWindow != 0 && pEnd != strLine.c_str() && *pEnd == '\0') windows.push_back(nWindow);
  }
  return windows;
}

unsigned long CXDisplay::Viewable(const std::string& strClass) {
  for (unsigned long nWindow : FindByClass(strClass))
    if (Box(nWindow).bViewable) return nWindow;
  return 0;
}

unsigned long CXDisplay::WaitForViewable(const std::string& strClass) {
  unsigned long nWindow = 0;
  WaitUntil([&] { return (nWindow = Viewable(strClass)) != 0; });
  return nWindow;
}

bool CXDisplay::WaitUntilNoneViewable(const std::string& strClass) {
  return WaitUntil([&] { return Viewable(strClass) == 0; });
}

SWindowBox CXDisplay::Box(unsigned long nWindow) {
  // xwininfo without a window waits for a click on one: never ask it about "no window".
  if (nWindow == 0) return SWindowBox();
  const std::string strInfo = Run("xwininfo -shape -id " + Id(nWindow));
  SWindowBox box;
  box.nX = Field(strInfo, "Absolute upper-left X:");
  box.nY = Field(strInfo, "Absolute upper-left Y:");
  box.nWidth = Field(strInfo, "Width:");
  box.nHeight = Field(strInfo, "Height:");
  // A window shaped to nothing is mapped, yet nothing of it is on the screen.
  int nShapeWidth = -1, nShapeHeight = -1;
  const size_t nShape = strInfo.find("Window shape extents:");
  if (nShape != std::string::npos)
    std::sscanf(strInfo.c_str() + nShape + std::strlen("Window shape extents:"), " %dx%d", &nShapeWidth, &nShapeHeight);
  box.bViewable = strInfo.find("Map State: IsViewable") != std::string::npos && nShapeWidth != 0 && nShapeHeight != 0;
  return box;
}

SWindowBox CXDisplay::FrameBox(unsigned long nWindow) {
  SWindowBox box = Box(nWindow);
  if (nWindow == 0) return box;
  // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
  const std::string strLine = Run("xprop -id " + Id(nWindow) + " _NET_FRAME_EXTENTS");
  int nLeft = 0, nRight = 0, nTop = 0, nBottom = 0;
  const size_t nEq = strLine.find('=');
  if (nEq != std::string::npos &&
      std::sscanf(strLine.c_str() + nEq + 1, " %d, %d, %d, %d", &nLeft, &nRight, &nTop, &nBottom) == 4) {
    box.nX -= nLeft;
    box.nY -= nTop;
    box.nWidth += nLeft + nRight;
    box.nHeight += nTop + nBottom;
  }
  return box;
}

std::string CXDisplay::Title(unsigned long nWindow) {
  if (nWindow == 0) return std::string();
  const std::string strLine = Run("xprop -id " + Id(nWindow) + " _NET_WM_NAME");
  const size_t nStart = strLine.find('"');
  const size_t nEnd = strLine.rfind('"');
  if (nStart == std::string::npos || nEnd <= nStart) return std::string();
  // xprop writes the UTF-8 text as it is, escaping only quotes and backslashes.
  std::string strTitle;
  for (size_t i = nStart + 1; i < nEnd; ++i) {
    if (strLine[i] == '\\' && i + 1 < nEnd) ++i;
    strTitle += strLine[i];
  }
  return strTitle;
}

std::string CXDisplay::WmState(unsigned long nWindow) {
  if (nWindow == 0) return std::string();
  return Run("xprop -id " + Id(nWindow) + " _NET_WM_STATE");
}

bool CXDisplay::IsMaximized(unsigned long nWindow) {
  const std::string strState = WmState(nWindow);
  return strState.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
         strState.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}

unsigned long CXDisplay::ActiveWindow() {
  return std::strtoul(Run("xdotool getactivewindow").c_str(), nullptr, 10);
}

bool CXDisplay::Activate(unsigned long nWindow) {
  if (nWindow == 0) return false;
  Run("xdotool windowactivate " + Id(nWindow));
  return WaitUntil([&] { return ActiveWindow() == nWindow; }, 5000);
}

void CXDisplay::Key(const std::string& strKeys) { Run("xdotool key --clearmodifiers " + strKeys); }

void CXDisplay::ClickAt(int nX, int nY, int nButton) {
  Run("xdotool mousemove --sync " + std::to_string(nX) + " " + std::to_string(nY) + " click " +
      std::to_string(nButton));
}

void CXDisplay::ClickIn(unsigned long nWindow, int nX, int nY, int nButton) {
  if (nWindow == 0) return;
  const SWindowBox box = Box(nWindow);
  ClickAt(box.nX + nX, box.nY + nY, nButton);
}

void CXDisplay::MoveWindow(unsigned long nWindow, int nX, int nY) {
  if (nWindow == 0) return;
  Run("xdotool windowmove --sync " + Id(nWindow) + " " + std::to_string(nX) + " " + std::to_string(nY));
}

}  // namespace e2e

namespace e2e {

std::string CXDisplay::Pixels(unsigned long nWindow, int nX, int nY, int nWidth, int nHeight) {
  if (nWindow == 0) return std::string();
  const SWindowBox box = Box(nWindow);
  return Run("import -window root -crop " + std::to_string(nWidth) + "x" + std::to_string(nHeight) + "+" +
             std::to_string(box.nX + nX) + "+" + std::to_string(box.nY + nY) + " +repage rgb:-");
}

}  // namespace e2e
