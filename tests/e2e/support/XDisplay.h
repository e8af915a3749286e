// The test display as a player's hands and eyes: windows found by their class (the WM_CLASS
// instance name, which the window layer sets to the window class's name), their place, size,
// state and title read with xwininfo and xprop, keys and clicks sent with xdotool.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct SWindowBox {
  int nX = 0, nY = 0, nWidth = 0, nHeight = 0;  // absolute, in screen pixels
  // Mapped with its parents, and not shaped to nothing: something of it is on the screen.
  bool bViewable = false;
};

class CXDisplay {
 public:
  // Standard output of a shell command (standard error dropped).
  static std::string Run(const std::string& strCommand);

  // Windows whose class is exactly strClass, mapped or not.
  static std::vector<unsigned long> FindByClass(const std::string& strClass);
  // The first of them that is viewable (mapped, with its parents), or 0.
  static unsigned long Viewable(const std::string& strClass);
  // Waits for a viewable window of the class; 0 if none came.
  static unsigned long WaitForViewable(const std::string& strClass);
  // Waits until no window of the class is viewable.
  static bool WaitUntilNoneViewable(const std::string& strClass);

  static SWindowBox Box(unsigned long nWindow);
  // The same with the frame the window manager draws round it (_NET_FRAME_EXTENTS).
  static SWindowBox FrameBox(unsigned long nWindow);
  // _NET_WM_NAME (the title, UTF-8).
  static std::string Title(unsigned long nWindow);
  // The window manager's _NET_WM_STATE atoms, e.g. "_NET_WM_STATE_MAXIMIZED_VERT".
  static std::string WmState(unsigned long nWindow);
  static bool IsMaximized(unsigned long nWindow);
  static unsigned long ActiveWindow();

  // Activates a window and waits until the window manager says it is active.
  static bool Activate(unsigned long nWindow);
  // Key presses as xdotool names them ("alt+q", "Return", "F11") to the focused window.
  static void Key(const std::string& strKeys);
  // A left click at a point of the screen, or of a window (relative to its top-left).
  static void ClickAt(int nX, int nY, int nButton = 1);
  static void ClickIn(unsigned long nWindow, int nX, int nY, int nButton = 1);
  static void MoveWindow(unsigned long nWindow, int nX, int nY);
  // The screen's pixels in a rectangle of a window (relative to its top-left), as raw RGB
  // bytes; what a player sees there, for cases where the text is drawn, not held by X.
  static std::string Pixels(unsigned long nWindow, int nX, int nY, int nWidth, int nHeight);
};

}  // namespace e2e
