// Showing, placing and sizing windows, and what their geometry and state look like. A
// top-level window's geometry is the window manager's: the layer asks, and records what the
// X server's configure events report (WindowEvents.cpp). A child's geometry is the layer's own.
#include <algorithm>

#include "WindowImpl.h"
#include "win32/kernel.h"

namespace {

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

bool LiveGdkWindow(HWND hWnd, GdkWindow** ppWindow) {
  GtkWidget* pWidget = hWnd->window ? hWnd->window : hWnd->area;
  if (!pWidget || !gtk_widget_get_mapped(pWidget)) return false;
  *ppWindow = gtk_widget_get_window(pWidget);
  return *ppWindow != nullptr;
}

UINT SizeType(HWND hWnd) {
  return hWnd->minimized ? SIZE_MINIMIZED : hWnd->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

// Frame rectangle in the parent's client coordinates (screen for a top-level).
RECT CurrentRect(HWND hWnd) {
  if (hWnd->parent) return hWnd->rect;
  RECT rc;
  GetWindowRect(hWnd, &rc);
  return rc;
}

// What Windows sends once a window has been shown or hidden: WM_SHOWWINDOW comes before the
// change, so a window that keeps others in step with its own visibility (an owned pop-up
// over its area) reads the new state only here.
void ReportVisibility(HWND hWnd, bool bShown) {
  const RECT rc = CurrentRect(hWnd);
  WINDOWPOS pos{hWnd, nullptr, rc.left, rc.top, Width(rc), Height(rc),
                SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                    static_cast<UINT>(bShown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW)};
  SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

void ShowChild(HWND hWnd, bool bShow) {
  bool bWas = (hWnd->style & WS_VISIBLE) != 0;
  if (bWas == bShow) return;
  SendMessageW(hWnd, WM_SHOWWINDOW, bShow ? TRUE : FALSE, 0);
  if (!IsWindow(hWnd)) return;
  if (bShow) {
    hWnd->style |= WS_VISIBLE;
    gtk_widget_show(hWnd->area);
  } else {
    hWnd->style &= ~WS_VISIBLE;
    gtk_widget_hide(hWnd->area);
  }
  ReportVisibility(hWnd, bShow);
}

void ShowTopLevel(HWND hWnd, bool bActivate) {
  GtkWindow* pWindow = GTK_WINDOW(hWnd->window);
  bool bWas = (hWnd->style & WS_VISIBLE) != 0;
  if (!bWas) {
    Win32ApplyMinMax(hWnd);
    SendMessageW(hWnd, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(hWnd)) return;
    hWnd->style |= WS_VISIBLE;
  }
  bool bAllowed = bActivate && Win32AllowActivate(hWnd);
  gtk_window_set_focus_on_map(pWindow, bAllowed ? TRUE : FALSE);
  gtk_widget_show(hWnd->window);
  if (bAllowed) gtk_window_present(pWindow);
  if (!bWas && IsWindow(hWnd)) ReportVisibility(hWnd, true);
}

}  // namespace

bool Win32FrameRect(HWND hWnd, RECT* pRect, RECT* pExtents) {
  GdkWindow* pGdk = gtk_widget_get_window(hWnd->window);
  GdkRectangle outer;
  gdk_window_get_frame_extents(pGdk, &outer);
  gint x = 0, y = 0;
  gdk_window_get_origin(pGdk, &x, &y);
  const int w = gdk_window_get_width(pGdk), h = gdk_window_get_height(pGdk);
  const bool bFramed = outer.x <= x && outer.y <= y && outer.x + outer.width >= x + w &&
                       outer.y + outer.height >= y + h;
  const RECT extents = bFramed ? RECT{x - outer.x, y - outer.y, outer.x + outer.width - (x + w),
                                      outer.y + outer.height - (y + h)}
                               : hWnd->frame;
  *pRect = RECT{x - extents.left, y - extents.top, x + w + extents.right, y + h + extents.bottom};
  if (pExtents) *pExtents = extents;
  return bFramed;
}

void Win32ReportGeometry(HWND hWnd) {
  RECT rc = CurrentRect(hWnd);
  UINT type = SizeType(hWnd);
  const RECT& old = hWnd->reported;
  WINDOWPOS pos{hWnd, nullptr, rc.left, rc.top, Width(rc), Height(rc), SWP_NOZORDER | SWP_NOACTIVATE};
  bool bMoved = rc.left != old.left || rc.top != old.top;
  RECT rcClient;
  GetClientRect(hWnd, &rcClient);
  bool bSized = Width(rc) != Width(old) || Height(rc) != Height(old) ||
                rcClient.right != hWnd->reportedClient.cx || rcClient.bottom != hWnd->reportedClient.cy ||
                type != hWnd->reportedSizeType;
  if (!bMoved && !bSized) return;
  if (!bMoved) pos.flags |= SWP_NOMOVE;
  if (!bSized) pos.flags |= SWP_NOSIZE;
  hWnd->reported = rc;
  hWnd->reportedClient = SIZE{rcClient.right, rcClient.bottom};
  hWnd->reportedSizeType = type;
  SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

void Win32ApplyStyle(HWND hWnd, bool) {
  if (hWnd->area) gtk_widget_set_sensitive(hWnd->area, (hWnd->style & WS_DISABLED) ? FALSE : TRUE);
  if (!hWnd->window) return;
  GtkWindow* pWindow = GTK_WINDOW(hWnd->window);
  gtk_window_set_decorated(pWindow, (hWnd->style & WS_CAPTION) == WS_CAPTION ? TRUE : FALSE);
  bool bTool = (hWnd->exStyle & WS_EX_TOOLWINDOW) && !(hWnd->exStyle & WS_EX_APPWINDOW);
  gtk_window_set_skip_taskbar_hint(pWindow, bTool ? TRUE : FALSE);
  gtk_window_set_skip_pager_hint(pWindow, bTool ? TRUE : FALSE);
  gtk_window_set_keep_above(pWindow, (hWnd->exStyle & WS_EX_TOPMOST) ? TRUE : FALSE);
}

void Win32ApplyMinMax(HWND hWnd) {
  if (!hWnd->window) return;
  MINMAXINFO info{};
  info.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  info.ptMaxTrackSize = POINT{32767, 32767};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
  SendMessageW(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  if (!IsWindow(hWnd)) return;
  hWnd->minTrack = info.ptMinTrackSize;
  // Track sizes include the frame; GDK's hints are for the client area.
  GdkGeometry hints{};
  hints.min_width = std::max(1, info.ptMinTrackSize.x - hWnd->frame.left - hWnd->frame.right);
  hints.min_height = std::max(1, info.ptMinTrackSize.y - hWnd->frame.top - hWnd->frame.bottom);
  hints.max_width = std::max(hints.min_width, info.ptMaxTrackSize.x - hWnd->frame.left - hWnd->frame.right);
  hints.max_height = std::max(hints.min_height, info.ptMaxTrackSize.y - hWnd->frame.top - hWnd->frame.bottom);
  gtk_window_set_geometry_hints(GTK_WINDOW(hWnd->window), nullptr, &hints,
                                GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void Win32PlaceChild(HWND hWnd) {
  gtk_fixed_move(GTK_FIXED(hWnd->parent->area), hWnd->area, hWnd->rect.left, hWnd->rect.top);
  gtk_widget_set_size_request(hWnd->area, std::max(0, Width(hWnd->rect)), std::max(0, Height(hWnd->rect)));
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  if (!Win32CheckWindow(hWnd)) return FALSE;
  BOOL bWasVisible = (hWnd->style & WS_VISIBLE) ? TRUE : FALSE;
  if (hWnd->parent) {
    ShowChild(hWnd, nCmdShow != SW_HIDE);
    return bWasVisible;
  }
  GtkWindow* pWindow = GTK_WINDOW(hWnd->window);
  switch (nCmdShow) {
    case SW_HIDE:
      if (bWasVisible) {
        SendMessageW(hWnd, WM_SHOWWINDOW, FALSE, 0);
        if (!IsWindow(hWnd)) return bWasVisible;
        hWnd->style &= ~WS_VISIBLE;
        gtk_widget_hide(hWnd->window);
        ReportVisibility(hWnd, false);
      }
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      ShowTopLevel(hWnd, false);
      gtk_window_iconify(pWindow);
      break;
    case SW_SHOWMAXIMIZED:
      gtk_window_maximize(pWindow);
      ShowTopLevel(hWnd, true);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (hWnd->minimized) gtk_window_deiconify(pWindow);
      if (hWnd->maximized && nCmdShow == SW_RESTORE && !hWnd->minimized) gtk_window_unmaximize(pWindow);
      if (nCmdShow != SW_RESTORE && hWnd->maximized) gtk_window_unmaximize(pWindow);
      ShowTopLevel(hWnd, true);
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      ShowTopLevel(hWnd, false);
      break;
    default:  // SW_SHOW
      ShowTopLevel(hWnd, true);
      break;
  }
  return bWasVisible;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  if (!Win32CheckWindow(hWnd)) return FALSE;
  if (uFlags & SWP_FRAMECHANGED) Win32ApplyStyle(hWnd, false);
  RECT rc = CurrentRect(hWnd);
  if (!(uFlags & SWP_NOMOVE)) {
    rc = RECT{X, Y, X + Width(rc), Y + Height(rc)};
  }
  if (!(uFlags & SWP_NOSIZE)) rc = RECT{rc.left, rc.top, rc.left + std::max(cx, 0), rc.top + std::max(cy, 0)};
  if (hWnd->parent) {
    hWnd->rect = rc;
    Win32PlaceChild(hWnd);
    Win32ReportGeometry(hWnd);
  } else {
    GtkWindow* pWindow = GTK_WINDOW(hWnd->window);
    if (!(uFlags & SWP_NOSIZE)) {
      gtk_window_resize(pWindow, std::max(1, Width(rc) - hWnd->frame.left - hWnd->frame.right),
                        std::max(1, Height(rc) - hWnd->frame.top - hWnd->frame.bottom));
    }
    // The reference point is the frame's top-left corner (north-west gravity), as on Windows.
    if (!(uFlags & SWP_NOMOVE)) gtk_window_move(pWindow, rc.left, rc.top);
    if (!(uFlags & SWP_NOZORDER)) {
      if (hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST) {
        bool bTop = hWndInsertAfter == HWND_TOPMOST;
        hWnd->exStyle = bTop ? (hWnd->exStyle | WS_EX_TOPMOST) : (hWnd->exStyle & ~WS_EX_TOPMOST);
        gtk_window_set_keep_above(pWindow, bTop ? TRUE : FALSE);
      } else if (hWndInsertAfter == HWND_TOP && gtk_widget_get_realized(hWnd->window)) {
        gdk_window_raise(gtk_widget_get_window(hWnd->window));
      }
    }
    if (!gtk_widget_get_mapped(hWnd->window)) {
      // No configure event comes for an unmapped window: the request is the geometry.
      hWnd->rect = rc;
      if (!(uFlags & SWP_NOSIZE)) {
        hWnd->bOuterPending = true;
        hWnd->outerWanted = SIZE{Width(rc), Height(rc)};
      }
      if (!hWnd->maximized && !hWnd->minimized) hWnd->normalRect = rc;
      Win32ReportGeometry(hWnd);
    }
  }
  if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (uFlags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (!Win32CheckWindow(hWnd) || !lpRect) return FALSE;
  if (hWnd->parent) {
    POINT origin{0, 0};
    ClientToScreen(hWnd, &origin);
    *lpRect = RECT{origin.x, origin.y, origin.x + Width(hWnd->rect), origin.y + Height(hWnd->rect)};
    return TRUE;
  }
  GdkWindow* pGdk = nullptr;
  if (LiveGdkWindow(hWnd, &pGdk)) {
    Win32FrameRect(hWnd, lpRect);
    return TRUE;
  }
  *lpRect = hWnd->rect;
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  if (!Win32CheckWindow(hWnd) || !lpRect) return FALSE;
  if (hWnd->parent) {
    *lpRect = RECT{0, 0, Width(hWnd->rect), Height(hWnd->rect)};
  } else if (gtk_widget_get_mapped(hWnd->window)) {
    // The GtkWindow's own X window is the client area; GDK updates its size on the configure
    // event, before GTK gets round to allocating the widgets inside.
    GdkWindow* pGdk = gtk_widget_get_window(hWnd->window);
    *lpRect = RECT{0, 0, gdk_window_get_width(pGdk), gdk_window_get_height(pGdk)};
  } else {
    *lpRect = RECT{0, 0, std::max(0, Width(hWnd->rect) - hWnd->frame.left - hWnd->frame.right),
                   std::max(0, Height(hWnd->rect) - hWnd->frame.top - hWnd->frame.bottom)};
  }
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  if (!Win32CheckWindow(hWnd) || !lpPoint) return FALSE;
  GdkWindow* pGdk = nullptr;
  POINT origin;
  if (hWnd->area && gtk_widget_get_mapped(hWnd->area) && (pGdk = gtk_widget_get_window(hWnd->area))) {
    gint x = 0, y = 0;
    gdk_window_get_origin(pGdk, &x, &y);
    origin = POINT{x, y};
  } else if (hWnd->parent) {
    origin = POINT{0, 0};
    ClientToScreen(hWnd->parent, &origin);
    origin.x += hWnd->rect.left;
    origin.y += hWnd->rect.top;
  } else {
    origin = POINT{hWnd->rect.left + hWnd->frame.left, hWnd->rect.top + hWnd->frame.top};
  }
  lpPoint->x += origin.x;
  lpPoint->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  POINT origin{0, 0};
  if (!ClientToScreen(hWnd, &origin)) return FALSE;
  lpPoint->x -= origin.x;
  lpPoint->y -= origin.y;
  return TRUE;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl) {
  if (!Win32CheckWindow(hWnd) || !lpwndpl) return FALSE;
  lpwndpl->flags = 0;
  lpwndpl->showCmd = hWnd->minimized ? SW_SHOWMINIMIZED
                     : hWnd->maximized ? SW_SHOWMAXIMIZED
                     : (hWnd->style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  lpwndpl->ptMinPosition = POINT{-1, -1};
  lpwndpl->ptMaxPosition = POINT{-1, -1};
  lpwndpl->rcNormalPosition = hWnd->parent ? hWnd->rect : hWnd->normalRect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl) {
  if (!Win32CheckWindow(hWnd) || !lpwndpl) return FALSE;
  const RECT& rc = lpwndpl->rcNormalPosition;
  if (hWnd->window && hWnd->maximized) gtk_window_unmaximize(GTK_WINDOW(hWnd->window));
  hWnd->normalRect = rc;
  SetWindowPos(hWnd, nullptr, rc.left, rc.top, Width(rc), Height(rc), SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hWnd, static_cast<int>(lpwndpl->showCmd));
  return TRUE;
}

BOOL IsWindowVisible(HWND hWnd) {
  if (!Win32HoldWindow(hWnd)) return FALSE;
  for (HWND h = hWnd; h; h = h->parent) {
    if (!(h->style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

BOOL IsZoomed(HWND hWnd) { return Win32HoldWindow(hWnd) && hWnd->maximized ? TRUE : FALSE; }
BOOL IsIconic(HWND hWnd) { return Win32HoldWindow(hWnd) && hWnd->minimized ? TRUE : FALSE; }

BOOL IsWindowEnabled(HWND hWnd) {
  return Win32HoldWindow(hWnd) && !(hWnd->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  if (!Win32CheckWindow(hWnd)) return FALSE;
  BOOL bWasDisabled = (hWnd->style & WS_DISABLED) ? TRUE : FALSE;
  if (bWasDisabled == !bEnable) return bWasDisabled;
  hWnd->style = bEnable ? (hWnd->style & ~WS_DISABLED) : (hWnd->style | WS_DISABLED);
  Win32ApplyStyle(hWnd, false);
  if (!bEnable && GetFocus() && (GetFocus() == hWnd || IsChild(hWnd, GetFocus()))) SetFocus(nullptr);
  SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return bWasDisabled;
}
