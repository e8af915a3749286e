// What the window tests share: a window class that records every message it gets, running
// the message loop until something has happened, and the X tools that play the user.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "win32/kernel.h"
#include "win32/user.h"

namespace wintest {

struct SRecorded {
  HWND hWnd;
  UINT uMsg;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message the recording procedure has seen, in order.
inline std::vector<SRecorded>& Recorded() {
  static std::vector<SRecorded> s_messages;
  return s_messages;
}

// What the recording procedure answers instead of DefWindowProcW, per message; tests set it.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Override() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> s_override;
  return s_override;
}

inline LRESULT RecordingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  Recorded().push_back(SRecorded{hWnd, uMsg, wParam, lParam});
  LRESULT result = 0;
  if (Override() && Override()(hWnd, uMsg, wParam, lParam, &result)) return result;
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// Registers (once) a recording class of that name.
inline void EnsureClass(LPCWSTR pszName, UINT style = 0) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = RecordingProc;
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);
  wc.lpszClassName = pszName;
  WNDCLASSEXW existing;
  if (!GetClassInfoExW(nullptr, pszName, &existing)) RegisterClassExW(&wc);
}

inline std::vector<UINT> MessagesFor(HWND hWnd) {
  std::vector<UINT> out;
  for (const SRecorded& r : Recorded())
    if (r.hWnd == hWnd) out.push_back(r.uMsg);
  return out;
}

inline const SRecorded* LastOf(HWND hWnd, UINT uMsg) {
  const SRecorded* pLast = nullptr;
  for (const SRecorded& r : Recorded())
    if (r.hWnd == hWnd && r.uMsg == uMsg) pLast = &r;
  return pLast;
}

inline size_t CountOf(HWND hWnd, UINT uMsg) {
  size_t n = 0;
  for (const SRecorded& r : Recorded())
    if (r.hWnd == hWnd && r.uMsg == uMsg) ++n;
  return n;
}

// Runs the loop (dispatching posted messages) until done() or the time runs out.
inline bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs = 5000) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > dwTimeoutMs) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  }
  return true;
}

inline void PumpFor(DWORD dwMs) {
  DWORD start = GetTickCount();
  PumpUntil([&] { return GetTickCount() - start >= dwMs; }, dwMs + 1000);
}

// Runs a command line and returns its standard output. The X tools write text in the
// locale's character set (xprop escapes what it cannot show), and the tests read UTF-8: the
// command runs in a UTF-8 locale whatever the environment's.
inline std::string Output(const std::string& command) {
  std::string out;
  FILE* pPipe = popen(("export LC_ALL=C.UTF-8; " + command + " 2>/dev/null").c_str(), "r");
  if (!pPipe) return out;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pPipe)) > 0) out.append(buffer, n);
  pclose(pPipe);
  return out;
}

// The X window id of the viewable top-level window with this WM_CLASS instance name; "" when
// there is none (yet). Of several, the newest (X gives a client's windows rising ids): a window
// of the same class that the previous test closed may not have left the screen yet.
inline std::string XWindowOfClass(const std::string& instance) {
  const std::string out = Output("xdotool search --onlyvisible --classname '^" + instance + "$'");
  std::string newest;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string id = out.substr(start, end - start);
    if (!id.empty() && (newest.empty() || std::stoul(id) > std::stoul(newest))) newest = id;
  }
  return newest;
}

// Waits (running the loop) until the window manager has the window on screen: viewable and
// managed, which openbox tells by setting _NET_FRAME_EXTENTS on it.
inline std::string WaitForXWindow(const std::string& instance) {
  std::string id;
  PumpUntil([&] { return !(id = XWindowOfClass(instance)).empty(); });
  if (!id.empty()) {
    PumpUntil(
        [&] { return Output("xprop -id " + id + " _NET_FRAME_EXTENTS").find('=') != std::string::npos; });
  }
  return id;
}

// The X window id of the viewable window with exactly this title; "" when there is none (yet).
// A title the test made unique tells its window from another test's, or from the one it just
// closed, where a class name would not.
inline std::string XWindowOfTitle(const std::string& title) {
  std::string out = Output("xdotool search --onlyvisible --name '^" + title + "$'");
  size_t end = out.find('\n');
  return end == std::string::npos ? out : out.substr(0, end);
}

// Where the X server has a window: "<width>x<height>+<x>+<y>" of its inside, in screen
// coordinates; "" for a window that is gone.
inline std::string XGeometry(const std::string& id) {
  const std::string info = Output("xwininfo -id " + id);
  auto Field = [&](const char* pszName) {
    const size_t at = info.find(pszName);
    return at == std::string::npos ? std::string()
                                   : std::to_string(std::atoi(info.c_str() + at + strlen(pszName)));
  };
  const std::string x = Field("Absolute upper-left X:"), y = Field("Absolute upper-left Y:");
  const std::string cx = Field("Width:"), cy = Field("Height:");
  if (x.empty() || y.empty() || cx.empty() || cy.empty()) return std::string();
  return cx + "x" + cy + "+" + x + "+" + y;
}

// The same for a window of this layer, from its client rectangle.
inline std::string ClientGeometry(HWND hWnd) {
  RECT rc{};
  GetClientRect(hWnd, &rc);
  POINT origin{0, 0};
  ClientToScreen(hWnd, &origin);
  return std::to_string(rc.right - rc.left) + "x" + std::to_string(rc.bottom - rc.top) + "+" +
         std::to_string(origin.x) + "+" + std::to_string(origin.y);
}

// Runs an X tool without waiting for it, so that the loop keeps running while it acts (a
// modal loop that the tool ends, say).
inline void RunLater(const std::string& command) {
  std::string line = "(" + command + ") >/dev/null 2>&1 &";
  if (std::system(line.c_str()) != 0) std::fprintf(stderr, "could not start: %s\n", command.c_str());
}

inline POINT ScreenPointOf(HWND hWnd, int x, int y) {
  POINT pt{x, y};
  ClientToScreen(hWnd, &pt);
  return pt;
}

inline std::string MoveTo(POINT pt) {
  return "xdotool mousemove " + std::to_string(pt.x) + " " + std::to_string(pt.y);
}

}  // namespace wintest
