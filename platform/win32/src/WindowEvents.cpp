// GTK events turned into window messages. Every handler runs on the window thread from the
// GLib main context; none lets an exception or a dead window escape into GTK.
#include <algorithm>
#include <cmath>
#include <set>

#include "HotKeyCodes.h"
#include "WindowImpl.h"
#include "win32/WindowGlue.h"
#include "win32/kernel.h"

namespace {

// Keys held now, for GetKeyState.
std::set<UINT>& KeysDown() {
  static std::set<UINT>* pKeys = new std::set<UINT>;
  return *pKeys;
}
guint s_lastModifiers = 0;

WPARAM MouseKeys(guint state) {
  WPARAM keys = 0;
  if (state & GDK_BUTTON1_MASK) keys |= MK_LBUTTON;
  if (state & GDK_BUTTON3_MASK) keys |= MK_RBUTTON;
  if (state & GDK_BUTTON2_MASK) keys |= MK_MBUTTON;
  if (state & GDK_SHIFT_MASK) keys |= MK_SHIFT;
  if (state & GDK_CONTROL_MASK) keys |= MK_CONTROL;
  return keys;
}

LPARAM ClientPoint(HWND hWnd, double xRoot, double yRoot) {
  POINT pt{static_cast<LONG>(std::floor(xRoot)), static_cast<LONG>(std::floor(yRoot))};
  ScreenToClient(hWnd, &pt);
  return MAKELPARAM(pt.x, pt.y);
}

LRESULT HitTest(HWND* phWnd, double xRoot, double yRoot) {
  LPARAM screen = MAKELPARAM(static_cast<int>(xRoot), static_cast<int>(yRoot));
  for (;;) {
    LRESULT hit = SendMessageW(*phWnd, WM_NCHITTEST, 0, screen);
    // A transparent child lets its parent answer, as for windows of one thread on Windows.
    if (hit != HTTRANSPARENT || !(*phWnd)->parent) return hit;
    *phWnd = (*phWnd)->parent;
  }
}

bool StartFrameDrag(HWND hWnd, LRESULT hit, GdkEventButton* pEvent) {
  HWND hTop = Win32TopLevelOf(hWnd);
  if (!hTop->window || hTop->maximized) return false;
  GtkWindow* pWindow = GTK_WINDOW(hTop->window);
  auto x = static_cast<gint>(pEvent->x_root);
  auto y = static_cast<gint>(pEvent->y_root);
  if (hit == HTCAPTION) {
    gtk_window_begin_move_drag(pWindow, static_cast<gint>(pEvent->button), x, y, pEvent->time);
    return true;
  }
  GdkWindowEdge edge;
  switch (hit) {
    case HTLEFT: edge = GDK_WINDOW_EDGE_WEST; break;
    case HTRIGHT: edge = GDK_WINDOW_EDGE_EAST; break;
    case HTTOP: edge = GDK_WINDOW_EDGE_NORTH; break;
    case HTBOTTOM: edge = GDK_WINDOW_EDGE_SOUTH; break;
    case HTTOPLEFT: edge = GDK_WINDOW_EDGE_NORTH_WEST; break;
    case HTTOPRIGHT: edge = GDK_WINDOW_EDGE_NORTH_EAST; break;
    case HTBOTTOMLEFT: edge = GDK_WINDOW_EDGE_SOUTH_WEST; break;
    case HTBOTTOMRIGHT: edge = GDK_WINDOW_EDGE_SOUTH_EAST; break;
    default: return false;
  }
  gtk_window_begin_resize_drag(pWindow, edge, static_cast<gint>(pEvent->button), x, y, pEvent->time);
  return true;
}

UINT ButtonMessage(guint button, bool bDown, bool bDouble) {
  UINT base = button == 1 ? WM_LBUTTONDOWN : button == 3 ? WM_RBUTTONDOWN : button == 2 ? WM_MBUTTONDOWN : 0;
  if (!base) return 0;
  return bDouble ? base + 2 : bDown ? base : base + 1;
}

gboolean OnButton(GtkWidget*, GdkEventButton* pEvent, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (!IsWindow(hWnd) || pEvent->type == GDK_3BUTTON_PRESS) return TRUE;
  s_lastModifiers = pEvent->state;
  bool bDown = pEvent->type != GDK_BUTTON_RELEASE;
  bool bDouble = pEvent->type == GDK_2BUTTON_PRESS;
  if (bDouble && !(hWnd->pClass->style & CS_DBLCLKS)) return TRUE;
  HWND hTarget = Win32CaptureWindow() ? Win32CaptureWindow() : hWnd;
  if (bDown && !Win32CaptureWindow()) {
    LRESULT hit = HitTest(&hTarget, pEvent->x_root, pEvent->y_root);
    if (hit != HTCLIENT) {
      if (pEvent->button == 1 && !bDouble) StartFrameDrag(hTarget, hit, pEvent);
      return TRUE;
    }
  }
  UINT uMsg = ButtonMessage(pEvent->button, bDown, bDouble);
  if (!uMsg) return TRUE;
  // The button that changed is already down in the message's key state on a press and
  // already up on a release, as on Windows.
  guint state = pEvent->state;
  guint mask = pEvent->button == 1 ? GDK_BUTTON1_MASK : pEvent->button == 3 ? GDK_BUTTON3_MASK : GDK_BUTTON2_MASK;
  state = bDown ? (state | mask) : (state & ~mask);
  SendMessageW(hTarget, uMsg, MouseKeys(state), ClientPoint(hTarget, pEvent->x_root, pEvent->y_root));
  return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* pEvent, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (!IsWindow(hWnd)) return TRUE;
  s_lastModifiers = pEvent->state;
  HWND hTarget = Win32CaptureWindow();
  if (!hTarget) {
    hTarget = hWnd;
    LRESULT hit = HitTest(&hTarget, pEvent->x_root, pEvent->y_root);
    Win32ApplyCursor(hTarget, nullptr);
    SendMessageW(hTarget, WM_SETCURSOR, reinterpret_cast<WPARAM>(hTarget),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    if (hit != HTCLIENT || !IsWindow(hTarget)) return TRUE;
  }
  SendMessageW(hTarget, WM_MOUSEMOVE, MouseKeys(pEvent->state),
               ClientPoint(hTarget, pEvent->x_root, pEvent->y_root));
  return TRUE;
}

gboolean OnLeave(GtkWidget*, GdkEventCrossing* pEvent, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (!IsWindow(hWnd) || pEvent->mode == GDK_CROSSING_UNGRAB) return FALSE;
  if (hWnd->trackLeave) {
    hWnd->trackLeave = false;
    PostMessageW(hWnd, WM_MOUSELEAVE, 0, 0);
  }
  return FALSE;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* pEvent, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (!IsWindow(hWnd)) return TRUE;
  int delta = 0;
  if (pEvent->direction == GDK_SCROLL_UP) delta = WHEEL_DELTA;
  else if (pEvent->direction == GDK_SCROLL_DOWN) delta = -WHEEL_DELTA;
  else if (pEvent->direction == GDK_SCROLL_SMOOTH) delta = static_cast<int>(-pEvent->delta_y * WHEEL_DELTA);
  if (delta == 0) return TRUE;
  // WM_MOUSEWHEEL carries screen coordinates.
  SendMessageW(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(pEvent->state), delta),
               MAKELPARAM(static_cast<int>(pEvent->x_root), static_cast<int>(pEvent->y_root)));
  return TRUE;
}

gboolean OnKey(GtkWidget* pWidget, GdkEventKey* pEvent, gpointer pData) {
  auto hTop = static_cast<HWND>(pData);
  if (!IsWindow(hTop)) return FALSE;
  s_lastModifiers = pEvent->state;
  UINT vk = Win32VkFromKeyval(pEvent->keyval);
  bool bDown = pEvent->type == GDK_KEY_PRESS;
  if (vk) {
    if (bDown) KeysDown().insert(vk);
    else KeysDown().erase(vk);
  }
  // Keys for a widget that is not a layer window (a web view, a message box button) stay GTK's.
  GtkWidget* pFocus = gtk_window_get_focus(GTK_WINDOW(pWidget));
  HWND hTarget = pFocus ? Win32HwndFromWidget(pFocus) : hTop;
  if (!hTarget || (pFocus && pFocus != hTarget->area)) return FALSE;
  if (GetFocus() && Win32TopLevelOf(GetFocus()) == hTop) hTarget = GetFocus();
  if (!vk) return FALSE;
  bool bAlt = (pEvent->state & GDK_MOD1_MASK) || vk == VK_MENU;
  LPARAM lParam = 1 | (static_cast<LPARAM>(pEvent->hardware_keycode & 0xFF) << 16);
  if (bAlt) lParam |= 1L << 29;
  if (!bDown) lParam |= (1L << 30) | (1L << 31);
  UINT uMsg = bAlt ? (bDown ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (bDown ? WM_KEYDOWN : WM_KEYUP);
  SendMessageW(hTarget, uMsg, vk, lParam);
  if (!bDown || bAlt || !IsWindow(hTarget)) return TRUE;
  gunichar ch = gdk_keyval_to_unicode(pEvent->keyval);
  if ((pEvent->state & GDK_CONTROL_MASK) && vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1;
  if (ch) SendMessageW(hTarget, WM_CHAR, ch, lParam);
  return TRUE;
}

gboolean OnDraw(GtkWidget*, cairo_t* pCr, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (!IsWindow(hWnd)) return FALSE;
  GdkRectangle clip;
  if (!gdk_cairo_get_clip_rectangle(pCr, &clip)) return FALSE;
  hWnd->paintCr = pCr;
  hWnd->paintRect = RECT{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};
  hWnd->eraseDone = false;
  SendMessageW(hWnd, WM_PAINT, 0, 0);
  if (IsWindow(hWnd)) hWnd->paintCr = nullptr;
  return FALSE;  // the children are drawn over what the window painted
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (IsWindow(hWnd)) SendMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  return TRUE;  // the window lives until the program destroys it
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// False while the window manager is still framing the window: the frame's extents are then
// unknown, and the ones last known stay.
bool UpdateFrame(HWND hWnd) {
  if (!gtk_widget_get_window(hWnd->window)) return false;
  const bool bFramed = Win32FrameRect(hWnd, &hWnd->rect, &hWnd->frame);
  if (!hWnd->maximized && !hWnd->minimized && !SameRect(hWnd->rect, hWnd->normalRect)) {
    hWnd->previousNormalRect = hWnd->normalRect;
    hWnd->normalRect = hWnd->rect;
  }
  return bFramed;
}

// Sizes given to CreateWindowEx and SetWindowPos include the frame, which is known only once
// the window manager has framed the window: the client size is then corrected once. Until
// then the wanted size stays pending: a frame taken from a half-made one would be negative and
// make the client larger than the whole window was meant to be.
bool ApplyPendingOuterSize(HWND hWnd) {
  int outerWidth = hWnd->outerWanted.cx, outerHeight = hWnd->outerWanted.cy;
  if (!hWnd->bOuterPending || hWnd->maximized || hWnd->minimized) return false;
  int frameWidth = hWnd->frame.left + hWnd->frame.right;
  int frameHeight = hWnd->frame.top + hWnd->frame.bottom;
  // A decorated window whose frame is not reported yet waits for a later event.
  bool bDecorated = gtk_window_get_decorated(GTK_WINDOW(hWnd->window)) != FALSE;
  if (bDecorated && frameWidth == 0 && frameHeight == 0) return false;
  hWnd->bOuterPending = false;
  if (frameWidth == 0 && frameHeight == 0) return false;
  gtk_window_resize(GTK_WINDOW(hWnd->window), std::max(1, outerWidth - frameWidth),
                    std::max(1, outerHeight - frameHeight));
  return true;
}

gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (!IsWindow(hWnd)) return FALSE;
  // The corrected size comes with the next configure event.
  const bool bFramed = UpdateFrame(hWnd);
  if (!bFramed || !ApplyPendingOuterSize(hWnd)) Win32ReportGeometry(hWnd);
  return FALSE;
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* pEvent, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (!IsWindow(hWnd)) return FALSE;
  bool bWasMaximized = hWnd->maximized;
  hWnd->maximized = (pEvent->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  hWnd->minimized = (pEvent->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  UpdateFrame(hWnd);
  // The window manager may send the maximised size before the state saying so; that size was
  // then taken for the restored one.
  if (hWnd->maximized && !bWasMaximized && SameRect(hWnd->normalRect, hWnd->rect))
    hWnd->normalRect = hWnd->previousNormalRect;
  // A state change usually comes just before the configure event with the new size; the report
  // waits for that event, or for this moment when no size change follows (minimising).
  Win32WindowCallLater(hWnd, 150, Win32ReportGeometry);
  return FALSE;
}

gboolean OnMap(GtkWidget*, GdkEvent*, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (!IsWindow(hWnd)) return FALSE;
  hWnd->mapped = true;
  Win32IconShown(hWnd);
  const bool bFramed = UpdateFrame(hWnd);
  if (!bFramed || !ApplyPendingOuterSize(hWnd)) Win32ReportGeometry(hWnd);
  return FALSE;
}

void OnActiveChanged(GObject* pWindow, GParamSpec*, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (IsWindow(hWnd)) Win32OnActivated(hWnd, gtk_window_is_active(GTK_WINDOW(pWindow)) != FALSE);
}

}  // namespace

void Win32ConnectEvents(HWND hWnd) {
  g_signal_connect(hWnd->area, "draw", G_CALLBACK(OnDraw), hWnd);
  g_signal_connect(hWnd->area, "button-press-event", G_CALLBACK(OnButton), hWnd);
  g_signal_connect(hWnd->area, "button-release-event", G_CALLBACK(OnButton), hWnd);
  g_signal_connect(hWnd->area, "motion-notify-event", G_CALLBACK(OnMotion), hWnd);
  g_signal_connect(hWnd->area, "leave-notify-event", G_CALLBACK(OnLeave), hWnd);
  g_signal_connect(hWnd->area, "scroll-event", G_CALLBACK(OnScroll), hWnd);
  if (!hWnd->window) return;
  g_signal_connect(hWnd->window, "delete-event", G_CALLBACK(OnDelete), hWnd);
  g_signal_connect(hWnd->window, "configure-event", G_CALLBACK(OnConfigure), hWnd);
  g_signal_connect(hWnd->window, "window-state-event", G_CALLBACK(OnWindowState), hWnd);
  g_signal_connect(hWnd->window, "map-event", G_CALLBACK(OnMap), hWnd);
  g_signal_connect(hWnd->window, "key-press-event", G_CALLBACK(OnKey), hWnd);
  g_signal_connect(hWnd->window, "key-release-event", G_CALLBACK(OnKey), hWnd);
  g_signal_connect(hWnd->window, "notify::is-active", G_CALLBACK(OnActiveChanged), hWnd);
}

SHORT GetKeyState(int nVirtKey) {
  bool bDown = KeysDown().count(static_cast<UINT>(nVirtKey)) != 0;
  switch (nVirtKey) {
    case VK_SHIFT: bDown = bDown || (s_lastModifiers & GDK_SHIFT_MASK); break;
    case VK_CONTROL: bDown = bDown || (s_lastModifiers & GDK_CONTROL_MASK); break;
    case VK_MENU: bDown = bDown || (s_lastModifiers & GDK_MOD1_MASK); break;
    case VK_LBUTTON: bDown = (s_lastModifiers & GDK_BUTTON1_MASK) != 0; break;
    case VK_RBUTTON: bDown = (s_lastModifiers & GDK_BUTTON3_MASK) != 0; break;
    case VK_CAPITAL: return (s_lastModifiers & GDK_LOCK_MASK) ? 1 : 0;
    default: break;
  }
  return bDown ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int vKey) { return GetKeyState(vKey); }
