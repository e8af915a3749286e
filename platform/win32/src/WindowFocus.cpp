// Focus, activation, mouse capture and the cursor. The layer tracks its own focus window: GTK
// knows only which widget of the active GtkWindow has the keyboard, while Windows programs
// expect WM_SETFOCUS and WM_KILLFOCUS pairs and GetFocus answers even between events.
#include "WindowImpl.h"
#include "win32/kernel.h"

namespace {

HWND s_focus = nullptr;
HWND s_active = nullptr;
HWND s_capture = nullptr;
HWND s_hover = nullptr;
HCURSOR s_cursor = nullptr;

bool Within(HWND hWnd, HWND hTop) { return hWnd && Win32TopLevelOf(hWnd) == hTop; }

}  // namespace

bool Win32AllowActivate(HWND hWnd) {
  CBTACTIVATESTRUCT info{FALSE, s_active};
  return Win32CallCbtHook(HCBT_ACTIVATE, reinterpret_cast<WPARAM>(hWnd),
                          reinterpret_cast<LPARAM>(&info)) == 0;
}

bool Win32AllowFocus(HWND hWnd, HWND hOld) {
  return Win32CallCbtHook(HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hWnd),
                          reinterpret_cast<LPARAM>(hOld)) == 0;
}

void Win32OnActivated(HWND hWnd, bool bActive) {
  if (bActive) {
    HWND hPrevious = s_active;
    s_active = hWnd;
    SendMessageW(hWnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, hWnd->minimized ? 1 : 0),
                 reinterpret_cast<LPARAM>(hPrevious));
    if (IsWindow(hWnd) && !Within(s_focus, hWnd)) {
      HWND hLast = hWnd->lastFocus;
      SetFocus(IsWindow(hLast) && Within(hLast, hWnd) ? hLast : hWnd);
    }
    return;
  }
  if (Within(s_focus, hWnd)) {
    HWND hOld = s_focus;
    s_focus = nullptr;
    SendMessageW(hOld, WM_KILLFOCUS, 0, 0);
  }
  if (s_active == hWnd) s_active = nullptr;
  if (IsWindow(hWnd)) SendMessageW(hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
}

void Win32ForgetFocus(HWND hWnd) {
  if (s_focus && (s_focus == hWnd || IsChild(hWnd, s_focus))) s_focus = nullptr;
  if (s_active == hWnd) s_active = nullptr;
  if (s_capture == hWnd) s_capture = nullptr;
  if (s_hover == hWnd) s_hover = nullptr;
  for (HWND hTop : Win32TopLevelWindows()) {
    if (hTop->lastFocus == hWnd) hTop->lastFocus = nullptr;
  }
}

HWND SetFocus(HWND hWnd) {
  HWND hOld = s_focus;
  if (!hWnd) {
    s_focus = nullptr;
    if (IsWindow(hOld)) SendMessageW(hOld, WM_KILLFOCUS, 0, 0);
    return hOld;
  }
  if (!Win32CheckWindow(hWnd) || !Win32OnWindowThread()) return nullptr;
  if (hWnd == s_focus) return hOld;
  if (!IsWindowEnabled(hWnd) || !Win32AllowFocus(hWnd, hOld)) return nullptr;
  HWND hTop = Win32TopLevelOf(hWnd);
  s_focus = hWnd;
  hTop->lastFocus = hWnd;
  if (IsWindow(hOld)) SendMessageW(hOld, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (!IsWindow(hWnd) || s_focus != hWnd) return hOld;
  gtk_widget_grab_focus(hWnd->area);
  if (hTop != s_active && hTop->window && gtk_widget_get_visible(hTop->window))
    gtk_window_present(GTK_WINDOW(hTop->window));
  SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(hOld), 0);
  return hOld;
}

HWND GetFocus() { return IsWindow(s_focus) ? s_focus : nullptr; }
HWND GetActiveWindow() { return IsWindow(s_active) ? s_active : nullptr; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND hWnd) {
  if (!Win32CheckWindow(hWnd)) return FALSE;
  HWND hTop = Win32TopLevelOf(hWnd);
  if (!hTop->window || !Win32AllowActivate(hTop)) return FALSE;
  // Windows brings a window forward but never shows a hidden one; gtk_window_present would
  // map it. A hidden window stays hidden and the call still succeeds, as there.
  if (gtk_widget_get_visible(hTop->window)) gtk_window_present(GTK_WINDOW(hTop->window));
  return TRUE;
}

HWND SetActiveWindow(HWND hWnd) {
  HWND hOld = GetActiveWindow();
  return SetForegroundWindow(hWnd) ? hOld : nullptr;
}

BOOL BringWindowToTop(HWND hWnd) {
  if (!Win32CheckWindow(hWnd)) return FALSE;
  HWND hTop = Win32TopLevelOf(hWnd);
  if (hTop->window && gtk_widget_get_realized(hTop->window))
    gdk_window_raise(gtk_widget_get_window(hTop->window));
  return TRUE;
}

// The capture redirects the layer's own mouse events; while a button is held GTK's implicit
// grab already brings them from outside the window.
HWND SetCapture(HWND hWnd) {
  HWND hOld = s_capture;
  if (!Win32CheckWindow(hWnd)) return nullptr;
  s_capture = hWnd;
  if (hOld && hOld != hWnd && IsWindow(hOld))
    SendMessageW(hOld, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return hOld;
}

BOOL ReleaseCapture() {
  HWND hOld = s_capture;
  s_capture = nullptr;
  if (IsWindow(hOld)) SendMessageW(hOld, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return IsWindow(s_capture) ? s_capture : nullptr; }
HWND Win32CaptureWindow() { return GetCapture(); }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
  if (!lpEventTrack || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT) ||
      !Win32CheckWindow(lpEventTrack->hwndTrack))
    return FALSE;
  HWND hWnd = lpEventTrack->hwndTrack;
  if (!(lpEventTrack->dwFlags & TME_LEAVE)) return TRUE;
  if (lpEventTrack->dwFlags & TME_CANCEL) {
    hWnd->trackLeave = false;
  } else if (s_hover != hWnd) {
    // The pointer is elsewhere already: Windows answers at once.
    PostMessageW(hWnd, WM_MOUSELEAVE, 0, 0);
  } else {
    hWnd->trackLeave = true;
  }
  return TRUE;
}

void Win32ApplyCursor(HWND hWnd, HCURSOR hCursor) {
  if (hWnd) s_hover = hWnd;
  if (!hCursor || !s_hover || !s_hover->area) return;
  GdkWindow* pGdk = gtk_widget_get_window(s_hover->area);
  if (!pGdk) return;
  GdkCursorType type = Win32CursorType(hCursor);
  static GdkCursor* s_cursors[GDK_LAST_CURSOR / 2 + 1] = {};
  GdkCursor*& pCursor = s_cursors[type / 2];
  if (!pCursor) pCursor = gdk_cursor_new_for_display(gdk_window_get_display(pGdk), type);
  gdk_window_set_cursor(pGdk, pCursor);
}

HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR hOld = s_cursor;
  s_cursor = hCursor;
  Win32ApplyCursor(nullptr, hCursor);
  return hOld;
}

HCURSOR Win32ClassCursor(HWND hWnd) { return hWnd->pClass->hCursor; }
