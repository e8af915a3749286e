// WM_PAINT over GTK's draw signal, and the glue other layers use to paint and to reach a
// window's widgets (win32/WindowGlue.h).
#include <algorithm>

#include "WindowArea.h"
#include "WindowImpl.h"
#include "win32/Utf8.h"
#include "win32/WindowGlue.h"
#include "win32/kernel.h"

// An HDC names the window it paints and, inside WM_PAINT, the draw's cairo context.
struct HDC__ {
  HWND hWnd = nullptr;
  // Null outside a draw; Win32PaintCairo then hands out null too.
  cairo_t* pCr = nullptr;
};

// Allocates the HDC that EndPaint deletes, so each successful call needs its EndPaint. Outside a
// draw paintCr is null: the caller still gets an HDC, but rcPaint stays empty and no erase message
// is sent.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (!Win32CheckWindow(hWnd) || !lpPaint) return nullptr;
  *lpPaint = PAINTSTRUCT{};
  auto* pDc = new HDC__;
  pDc->hWnd = hWnd;
  pDc->pCr = hWnd->paintCr;
  lpPaint->hdc = pDc;
  if (pDc->pCr) {
    cairo_save(pDc->pCr);
    lpPaint->rcPaint = hWnd->paintRect;
    if (!hWnd->eraseDone) {
      // Set before the send, so that a BeginPaint made while WM_ERASEBKGND is handled does not
      // send it again. A handler that returns 0 leaves fErase TRUE, which tells the painter to
      // fill the background itself.
      hWnd->eraseDone = true;
      lpPaint->fErase = SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(pDc), 0) ? FALSE : TRUE;
    }
  }
  return pDc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* lpPaint) {
  if (!lpPaint || !lpPaint->hdc) return FALSE;
  // Undoes the cairo_save of BeginPaint, so clips and transforms set by one painter do not leak
  // into the next.
  if (lpPaint->hdc->pCr) cairo_restore(lpPaint->hdc->pCr);
  delete lpPaint->hdc;
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL) {
  if (!hWnd) {
    for (HWND hTop : Win32TopLevelWindows()) InvalidateRect(hTop, nullptr, TRUE);
    return TRUE;
  }
  if (!Win32CheckWindow(hWnd)) return FALSE;
  if (!hWnd->area) return TRUE;
  if (lpRect) {
    // GTK wants a size, not a far corner: left 10 and right 30 queue a width of 20.
    gtk_widget_queue_draw_area(hWnd->area, lpRect->left, lpRect->top,
                               lpRect->right - lpRect->left, lpRect->bottom - lpRect->top);
  } else {
    gtk_widget_queue_draw(hWnd->area);
  }
  return TRUE;
}

// GTK paints on its frame clock; this hands GDK what is invalid now instead of waiting for
// the next frame.
BOOL UpdateWindow(HWND hWnd) {
  if (!Win32CheckWindow(hWnd)) return FALSE;
  // Before realization the widget has no GdkWindow to process.
  if (hWnd->area && gtk_widget_get_realized(hWnd->area)) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_updates(gtk_widget_get_window(hWnd->area), TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  return TRUE;
}

cairo_t* Win32PaintCairo(HDC hdc) { return hdc ? hdc->pCr : nullptr; }

bool Win32WindowUseRgba(HWND hWnd) {
  // The visual has to be chosen before GTK creates the GdkWindow, so a realized window is refused.
  if (!Win32CheckWindow(hWnd) || !hWnd->window || gtk_widget_get_realized(hWnd->window))
    return false;
  GdkScreen* pScreen = gtk_widget_get_screen(hWnd->window);
  GdkVisual* pVisual = gdk_screen_get_rgba_visual(pScreen);
  if (!pVisual || !gdk_screen_is_composited(pScreen)) return false;
  gtk_widget_set_visual(hWnd->window, pVisual);
  // Nothing of the theme's background may cover what the window leaves transparent.
  gtk_widget_set_app_paintable(hWnd->window, TRUE);
  gtk_widget_set_app_paintable(hWnd->area, TRUE);
  hWnd->rgba = true;
  return true;
}

GtkWidget* Win32WindowClientWidget(HWND hWnd) {
  return Win32HoldWindow(hWnd) ? hWnd->area : nullptr;
}

GtkWindow* Win32WindowGtkWindow(HWND hWnd) {
  if (!Win32HoldWindow(hWnd)) return nullptr;
  // A child has no GtkWindow of its own, so the answer is its top-level's.
  HWND hTop = Win32TopLevelOf(hWnd);
  return hTop->window ? GTK_WINDOW(hTop->window) : nullptr;
}

void Win32WindowSetFillWidget(HWND hWnd, GtkWidget* pWidget) {
  if (Win32HoldWindow(hWnd) && hWnd->area) Win32AreaSetFill(hWnd->area, pWidget);
}

int Win32WindowScale(HWND hWnd) {
  if (!Win32HoldWindow(hWnd)) return 1;
  HWND hTop = Win32TopLevelOf(hWnd);
  // The top-level's scale serves its children too; the area stands in when there is no GtkWindow,
  // and 1 when there is no widget at all.
  GtkWidget* pWidget = hTop && hTop->window ? hTop->window : hWnd->area;
  return pWidget ? std::max(1, gtk_widget_get_scale_factor(pWidget)) : 1;
}

void Win32WindowSetToolTip(HWND hWnd, LPCWSTR pszText) {
  if (!Win32HoldWindow(hWnd) || !hWnd->area) return;
  if (!pszText || !*pszText) {
    gtk_widget_set_tooltip_text(hWnd->area, nullptr);
    return;
  }
  gtk_widget_set_tooltip_text(hWnd->area, Win32EncodeUtf8(pszText).c_str());
}

HWND Win32WindowFromWidget(GtkWidget* pWidget) {
  HWND hWnd = Win32HwndFromWidget(pWidget);
  return IsWindow(hWnd) ? hWnd : nullptr;
}
