// What the other platform layers need of a window beyond the public API: the window kit paints
// with cairo inside WM_PAINT, makes translucent top-level windows, and the browser runtime puts
// a web view into a child window. The system's code never includes this header.
#pragma once

#include "win32/user.h"

// The GTK and cairo types by name only, so that a layer without GTK's include folders (the
// window kit paints with cairo alone) can use this header; with GTK's headers included first
// these repeat their typedefs, which C++ allows.
typedef struct _cairo cairo_t;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _GdkPixbuf GdkPixbuf;

// The cairo context of the paint under way, between BeginPaint and EndPaint inside WM_PAINT;
// NULL for any other HDC. The context is clipped to PAINTSTRUCT::rcPaint and its origin is the
// client area's top-left corner. It belongs to GTK: draw into it, never destroy it.
cairo_t* Win32PaintCairo(HDC hdc);

// Gives a top-level window an RGBA visual when the screen is composited, so that what WM_PAINT
// leaves transparent shows the desktop. Must be called before the window is first shown (from
// WM_CREATE, say). Returns whether the window is now translucent; false for a child window,
// a window already shown, or a screen without compositing (the window then stays opaque).
bool Win32WindowUseRgba(HWND hWnd);

// The client area of a window: a GtkFixed with its own GDK window. Its size is the window's
// client size; layers may put widgets in it with gtk_fixed_put. NULL for a dead window.
GtkWidget* Win32WindowClientWidget(HWND hWnd);
// The GtkWindow of a top-level window (of the top-level a child belongs to).
GtkWindow* Win32WindowGtkWindow(HWND hWnd);
// Puts a widget into the client area so that it always covers all of it (a web view in its
// host child window). NULL takes the present one out (destroying it unless referenced).
void Win32WindowSetFillWidget(HWND hWnd, GtkWidget* pWidget);
// The layer window a widget belongs to (its own or its nearest ancestor's); NULL for none.
HWND Win32WindowFromWidget(GtkWidget* pWidget);

// Calls pfnCall(hWnd) on the window thread once uDelayMs have passed (0: once the loop has
// nothing more urgent to do, drawing included), unless the window is destroyed first: then it
// is never called, not even for a window made later at the same address. Window thread only;
// false (and nothing queued) for a dead window or another thread.
bool Win32WindowCallLater(HWND hWnd, UINT uDelayMs, void (*pfnCall)(HWND));

// Device pixels per point the window is painted at (2 on a screen at scale 2); 1 for no
// window. Known before the window is first shown.
int Win32WindowScale(HWND hWnd);

// The tooltip of a window's client area, shown after the desktop's hover delay while the
// pointer rests in it; NULL or "" takes it away. A new text replaces a shown one.
void Win32WindowSetToolTip(HWND hWnd, LPCWSTR pszText);

// The image of an icon (owned by the icon), for drawing it; NULL for none.
GdkPixbuf* Win32IconImage(HICON hIcon);
// An icon made from an image (the icon takes its own reference); DestroyIcon frees it.
HICON Win32IconFromImage(GdkPixbuf* pPixbuf);
