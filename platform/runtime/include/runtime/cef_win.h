// How a browser's native window is made: a child of a window of the program, or a window of
// its own.
#pragma once

#include "runtime/cef_string.h"
#include "win32/types.h"
#include "win32/user.h"

typedef HWND CefWindowHandle;
typedef MSG* CefEventHandle;
typedef HCURSOR CefCursorHandle;

struct CefWindowInfo {
  DWORD ex_style = 0;
  CefString window_name;
  DWORD style = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  CefWindowHandle parent_window = nullptr;
  HMENU menu = nullptr;
  int windowless_rendering_enabled = 0;  // no off-screen rendering here: always a window
  int transparent_painting_enabled = 0;
  CefWindowHandle window = nullptr;  // the browser's window, once it exists

  // A visible child window of parent at windowRect (in the parent's client coordinates).
  void SetAsChild(CefWindowHandle parent, RECT windowRect) {
    style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
    parent_window = parent;
    x = windowRect.left;
    y = windowRect.top;
    width = windowRect.right - windowRect.left;
    height = windowRect.bottom - windowRect.top;
  }
  // A window of its own, owned by parent when one is given, placed by the desktop.
  void SetAsPopup(CefWindowHandle parent, const CefString& windowName) {
    style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
    parent_window = parent;
    x = CW_USEDEFAULT;
    y = CW_USEDEFAULT;
    width = CW_USEDEFAULT;
    height = CW_USEDEFAULT;
    window_name = windowName;
  }
  void SetAsWindowless(CefWindowHandle parent, bool transparent) {
    windowless_rendering_enabled = 1;
    parent_window = parent;
    transparent_painting_enabled = transparent ? 1 : 0;
  }
};
