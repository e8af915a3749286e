// What the window half of the layer shares between its sources: the structure behind HWND,
// the class table, the registry of live windows and the calls that raise messages.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win32/user.h"

struct SWindowClass {
  std::wstring name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HICON hIconSm = nullptr;
  HCURSOR hCursor = nullptr;
  ATOM atom = 0;
};

struct HWND__ {
  std::shared_ptr<SWindowClass> pClass;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HINSTANCE hInstance = nullptr;
  std::wstring text;
  HWND parent = nullptr;  // the WS_CHILD parent
  HWND owner = nullptr;   // the owner of a top-level window
  std::vector<HWND> children;  // creation order, which is also the order FindWindowEx walks
  std::vector<BYTE> extra;     // cbWndExtra bytes

  // A top-level window is a GtkWindow holding its client area; a child is a client area
  // placed inside its parent's.
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;

  // Geometry as last requested or reported: for a top-level, the frame's screen rectangle;
  // for a child, its rectangle in the parent's client coordinates.
  RECT rect{0, 0, 0, 0};
  // Frame extents the window manager reported (left, top, right, bottom).
  RECT frame{0, 0, 0, 0};
  RECT normalRect{0, 0, 0, 0};  // the restored rectangle, for GetWindowPlacement
  RECT previousNormalRect{0, 0, 0, 0};
  bool maximized = false;
  bool minimized = false;
  bool mapped = false;
  // The outer size was asked for while the frame was unknown; it is applied again once the
  // window manager has framed the window.
  bool bOuterPending = false;
  SIZE outerWanted{0, 0};
  // What the last WM_WINDOWPOSCHANGED reported, so that only changes are raised.
  RECT reported{-1, -1, -1, -1};
  // The client size too: the frame's size comes from the X server at once, the client's from
  // GDK's copy of the configure events, which may lag one event behind.
  SIZE reportedClient{-1, -1};
  UINT reportedSizeType = 0xFFFF;

  POINT minTrack{0, 0};
  bool destroying = false;
  bool trackLeave = false;
  HWND lastFocus = nullptr;  // the focus inside this top-level when it was last active
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  // An icon given before the window was first shown, put on it once it is on the screen.
  bool iconPending = false;
  // The window region (SetWindowRgn), in window coordinates, when one is set.
  bool hasRegion = false;
  RECT region{0, 0, 0, 0};

  // The paint under way (between the draw signal's start and end).
  cairo_t* paintCr = nullptr;
  RECT paintRect{0, 0, 0, 0};
  bool eraseDone = false;
  bool rgba = false;
};

// --- Classes (WindowClass.cpp) ---------------------------------------------------------------
std::shared_ptr<SWindowClass> Win32FindClass(LPCWSTR pszName);
// The built-in classes ("Static", "Button", "#32770") are registered on first use.
void Win32EnsureBuiltinClasses();

// --- Registry and life (WindowCreate.cpp) ----------------------------------------------------
// The live window behind a handle (kept alive while the caller holds it), or empty.
std::shared_ptr<HWND__> Win32HoldWindow(HWND hWnd);
// Like Win32HoldWindow, with ERROR_INVALID_WINDOW_HANDLE when the handle is dead.
HWND__* Win32CheckWindow(HWND hWnd);
// Top-level windows in creation order.
std::vector<HWND> Win32TopLevelWindows();
// The thread the windows live on (the GTK thread); 0 before the first window.
DWORD Win32WindowThread();
bool Win32OnWindowThread();
// Brings GTK up and claims the calling thread as the window thread; false without a display
// or on another thread.
bool Win32ClaimWindowThread();
HWND Win32TopLevelOf(HWND hWnd);
HWND Win32HwndFromWidget(GtkWidget* pWidget);

// --- Messages (MessageQueue.cpp) -------------------------------------------------------------
// Calls the window procedure on this thread, keeping the window alive during the call.
LRESULT Win32CallProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Posted messages of a window are dropped when it is destroyed.
void Win32DropPostedMessages(HWND hWnd);
// Runs one iteration of the main context (blocking when asked): the nested loops' step.
void Win32PumpOnce(bool bBlock);
// A nested loop: dispatches posted messages and GTK events until done() says so. Returns false
// when WM_QUIT arrived meanwhile; the quit is left for the outer loop to see.
bool Win32ModalLoop(const std::function<bool()>& done);

// --- Events and state (WindowEvents.cpp, WindowGeometry.cpp, WindowFocus.cpp) -------------------
void Win32ConnectEvents(HWND hWnd);
// The frame's screen rectangle of a realized top-level window, from the window manager's frame
// round the client area, and (when pExtents is given) the frame's extents round the client.
// When the frame does not hold the client area, the window manager is still framing the window
// (a frame it has just made and not yet sized is 1x1 at 0,0): the rectangle is then the client
// area's with the frame last known round it, the extents those last known, and the answer false.
bool Win32FrameRect(HWND hWnd, RECT* pRect, RECT* pExtents = nullptr);
// Sends WM_WINDOWPOSCHANGED (and so WM_MOVE/WM_SIZE) when the geometry or state changed.
void Win32ReportGeometry(HWND hWnd);
void Win32ApplyStyle(HWND hWnd, bool bCreating);
void Win32ApplyMinMax(HWND hWnd);
void Win32PlaceChild(HWND hWnd);
void Win32ForgetFocus(HWND hWnd);
// Runs the CBT hook for an activation; false when a hook prevents it.
bool Win32AllowActivate(HWND hWnd);
bool Win32AllowFocus(HWND hWnd, HWND hOld);
void Win32OnActivated(HWND hWnd, bool bActive);
HWND Win32CaptureWindow();
HCURSOR Win32ClassCursor(HWND hWnd);
void Win32ApplyCursor(HWND hWnd, HCURSOR hCursor);

// --- Others ----------------------------------------------------------------------------------
LRESULT Win32CallCbtHook(int nCode, WPARAM wParam, LPARAM lParam);  // Hook.cpp
void Win32DropWindowLaterCalls(HWND hWnd);                          // WindowLater.cpp
void Win32KillWindowTimers(HWND hWnd);                              // Timer.cpp
void Win32DropWindowHotKeys(HWND hWnd);                             // HotKey.cpp
void Win32DropWindowTrayIcons(HWND hWnd);                           // Tray.cpp
GdkPixbuf* Win32IconPixbuf(HICON hIcon);                            // Icon.cpp
// Puts the icon a desktop shows on a top-level window now, or, before the window was first
// shown, once it is on the screen (WindowProc.cpp).
void Win32UpdateIcon(HWND hWnd);
// The window has been mapped: a pending icon follows after its first paint (WindowProc.cpp).
void Win32IconShown(HWND hWnd);
GdkCursorType Win32CursorType(HCURSOR hCursor);                     // Icon.cpp
// Timers keep their own WM_TIMER messages from piling up; the queue tells them one was taken.
void Win32TimerMessageTaken(HWND hWnd, UINT_PTR id);                 // Timer.cpp

std::string Win32Utf8(const std::wstring& text);
std::wstring Win32Wide(const char* pszUtf8);
