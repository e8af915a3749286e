// Regions and window regions. A region is a rectangle; SetWindowRgn shapes the X window of a
// top-level (what shows and what the pointer reaches) and keeps the rectangle, so the shape
// survives the window being hidden and shown again. Regions are registered while alive so that
// a stale or foreign handle is refused rather than read.
#include <algorithm>
#include <climits>
#include <mutex>
#include <set>

#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include "WindowImpl.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/user.h"

struct HRGN__ {
  RECT rc;
};

namespace {

struct SRegions {
  std::mutex mutex;
  std::set<HRGN> live;
};

SRegions& Regions() {
  static SRegions* s_pRegions = new SRegions();
  return *s_pRegions;
}

// Takes the region out of the caller's hands: true with its rectangle when it was a live one.
bool TakeRegion(HRGN hRgn, RECT* pRect) {
  SRegions& regions = Regions();
  std::lock_guard<std::mutex> lock(regions.mutex);
  auto it = regions.live.find(hRgn);
  if (it == regions.live.end()) return false;
  *pRect = hRgn->rc;
  regions.live.erase(it);
  delete hRgn;
  return true;
}

// Straight to the X server: GDK's own shape calls were seen to leave a window that had been
// on the screen a while unshaped. Both shapes: outside the region nothing shows and the
// pointer reaches whatever is below.
void ApplyRegion(HWND hWnd, GdkWindow* pWindow) {
  Display* pDisplay = GDK_WINDOW_XDISPLAY(pWindow);
  const Window xWindow = GDK_WINDOW_XID(pWindow);
  if (!hWnd->hasRegion) {
    for (int nKind : {ShapeBounding, ShapeInput}) XShapeCombineMask(pDisplay, xWindow, nKind, 0, 0, None, ShapeSet);
    XFlush(pDisplay);
    return;
  }
  // Window coordinates count from the frame's corner; the X window is the client area inside
  // the frame the window manager draws. X names 16-bit corners and sizes: a larger rectangle
  // is cut to what X can name, never wrapped round into a smaller one.
  const RECT& rc = hWnd->region;
  const long long nLeft = static_cast<long long>(rc.left) - hWnd->frame.left;
  const long long nTop = static_cast<long long>(rc.top) - hWnd->frame.top;
  const long long nX = std::clamp<long long>(nLeft, SHRT_MIN, SHRT_MAX);
  const long long nY = std::clamp<long long>(nTop, SHRT_MIN, SHRT_MAX);
  const long long nRight = std::clamp<long long>(nLeft + (static_cast<long long>(rc.right) - rc.left), nX, nX + USHRT_MAX);
  const long long nBottom = std::clamp<long long>(nTop + (static_cast<long long>(rc.bottom) - rc.top), nY, nY + USHRT_MAX);
  XRectangle area{static_cast<short>(nX), static_cast<short>(nY), static_cast<unsigned short>(nRight - nX),
                  static_cast<unsigned short>(nBottom - nY)};
  const int nRectangles = area.width == 0 || area.height == 0 ? 0 : 1;
  for (int nKind : {ShapeBounding, ShapeInput})
    XShapeCombineRectangles(pDisplay, xWindow, nKind, 0, 0, &area, nRectangles, ShapeSet, YXBanded);
  XFlush(pDisplay);
}

}  // namespace

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  auto* hRgn = new HRGN__{RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}};
  SRegions& regions = Regions();
  std::lock_guard<std::mutex> lock(regions.mutex);
  regions.live.insert(hRgn);
  return hRgn;
}

BOOL DeleteObject(HGDIOBJ ho) {
  RECT rc;
  if (ho == nullptr || !TakeRegion(static_cast<HRGN>(ho), &rc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
  // X redraws what a new shape uncovers by itself.
  (void)bRedraw;
  if (!Win32CheckWindow(hWnd)) return 0;
  if (!Win32OnWindowThread()) {
    SetLastError(ERROR_ZQ_WRONG_THREAD);
    return 0;
  }
  GdkWindow* pWindow = nullptr;
  if (hWnd->window) {
    gtk_widget_realize(hWnd->window);
    pWindow = gtk_widget_get_window(hWnd->window);
  }
  if (pWindow == nullptr || !GDK_IS_X11_WINDOW(pWindow)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  RECT rc{0, 0, 0, 0};
  if (hRgn != nullptr && !TakeRegion(hRgn, &rc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  hWnd->hasRegion = hRgn != nullptr;
  hWnd->region = rc;
  ApplyRegion(hWnd, pWindow);
  return 1;
}

int GetWindowRgn(HWND hWnd, HRGN hRgn) {
  if (!Win32CheckWindow(hWnd) || !hWnd->hasRegion) return RGN_ERROR;
  SRegions& regions = Regions();
  std::lock_guard<std::mutex> lock(regions.mutex);
  if (!regions.live.count(hRgn)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return RGN_ERROR;
  }
  hRgn->rc = hWnd->region;
  const RECT& rc = hRgn->rc;
  return rc.left >= rc.right || rc.top >= rc.bottom ? NULLREGION : SIMPLEREGION;
}
