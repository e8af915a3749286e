// Screen metrics, the work area and the pointer position, from GDK's view of the display.
#include "WindowImpl.h"
#include "win32/GtkGlue.h"
#include "win32/kernel.h"

namespace {

GdkMonitor* PrimaryMonitor() {
  if (!Win32EnsureGtk()) return nullptr;
  GdkDisplay* pDisplay = gdk_display_get_default();
  GdkMonitor* pMonitor = gdk_display_get_primary_monitor(pDisplay);
  return pMonitor ? pMonitor : gdk_display_get_monitor(pDisplay, 0);
}

RECT ToRect(const GdkRectangle& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

GdkMonitor* MonitorOf(HMONITOR hMonitor) { return reinterpret_cast<GdkMonitor*>(hMonitor); }

}  // namespace

int GetSystemMetrics(int nIndex) {
  GdkMonitor* pMonitor = PrimaryMonitor();
  GdkRectangle geometry{0, 0, 0, 0};
  GdkRectangle work{0, 0, 0, 0};
  if (pMonitor) {
    gdk_monitor_get_geometry(pMonitor, &geometry);
    gdk_monitor_get_workarea(pMonitor, &work);
  }
  switch (nIndex) {
    case SM_CXSCREEN: return geometry.width;
    case SM_CYSCREEN: return geometry.height;
    // The area a maximised window's client gets, roughly: the work area less a caption.
    case SM_CXFULLSCREEN: return work.width;
    case SM_CYFULLSCREEN: return work.height - 23;
    case SM_CXMAXIMIZED: return work.width;
    case SM_CYMAXIMIZED: return work.height;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXVSCROLL: return 17;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMONITORS: return pMonitor ? gdk_display_get_n_monitors(gdk_display_get_default()) : 0;
    default: return 0;
  }
}

BOOL SystemParametersInfoW(UINT uiAction, UINT, LPVOID pvParam, UINT) {
  if (uiAction != SPI_GETWORKAREA || !pvParam) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  GdkMonitor* pMonitor = PrimaryMonitor();
  if (!pMonitor) return FALSE;
  GdkRectangle work;
  gdk_monitor_get_workarea(pMonitor, &work);
  *static_cast<RECT*>(pvParam) = ToRect(work);
  return TRUE;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  GdkMonitor* pMonitor = nullptr;
  if (Win32HoldWindow(hwnd)) {
    HWND hTop = Win32TopLevelOf(hwnd);
    GdkWindow* pGdk = hTop->window ? gtk_widget_get_window(hTop->window) : nullptr;
    if (pGdk) pMonitor = gdk_display_get_monitor_at_window(gdk_window_get_display(pGdk), pGdk);
  }
  if (!pMonitor && dwFlags != MONITOR_DEFAULTTONULL) pMonitor = PrimaryMonitor();
  return reinterpret_cast<HMONITOR>(pMonitor);
}

BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  if (!hMonitor || !lpmi || lpmi->cbSize < sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  GdkMonitor* pMonitor = MonitorOf(hMonitor);
  GdkRectangle geometry, work;
  gdk_monitor_get_geometry(pMonitor, &geometry);
  gdk_monitor_get_workarea(pMonitor, &work);
  lpmi->rcMonitor = ToRect(geometry);
  lpmi->rcWork = ToRect(work);
  lpmi->dwFlags = gdk_monitor_is_primary(pMonitor) ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint || !Win32EnsureGtk()) return FALSE;
  GdkDisplay* pDisplay = gdk_display_get_default();
  GdkDevice* pPointer = gdk_seat_get_pointer(gdk_display_get_default_seat(pDisplay));
  gint x = 0, y = 0;
  gdk_device_get_position(pPointer, nullptr, &x, &y);
  *lpPoint = POINT{x, y};
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  if (!Win32EnsureGtk()) return FALSE;
  GdkDisplay* pDisplay = gdk_display_get_default();
  GdkDevice* pPointer = gdk_seat_get_pointer(gdk_display_get_default_seat(pDisplay));
  gdk_device_warp(pPointer, gdk_display_get_default_screen(pDisplay), X, Y);
  return TRUE;
}
