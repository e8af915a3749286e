// System-wide hot keys: through the desktop portal's global shortcuts when the session offers
// them (HotKeyPortal.cpp), else passive key grabs on the root window, so the key reaches the
// layer whatever window (of any program) has the focus. The grab is made for every combination of
// Caps Lock and Num Lock, which X counts as modifiers and Windows does not. Another client
// holding the same grab makes the X server answer BadAccess, trapped here and reported as
// ERROR_HOTKEY_ALREADY_REGISTERED.
#include <algorithm>
#include <vector>

#include "HotKeyCodes.h"
#include "HotKeyPortal.h"
#include "WindowImpl.h"
#include "win32/kernel.h"

#include <gdk/gdkx.h>
#include <X11/Xlib.h>

namespace {

struct SHotKey {
  HWND hWnd;
  int id;
  UINT fsModifiers;
  UINT vk;
  int keycode;
  unsigned int xModifiers;
};

std::vector<SHotKey>& HotKeys() {  // window thread only
  static std::vector<SHotKey>* pKeys = new std::vector<SHotKey>;
  return *pKeys;
}

constexpr unsigned int kLockCombinations[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned int kCountedModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

unsigned int XModifiers(UINT fsModifiers) {
  unsigned int mods = 0;
  if (fsModifiers & MOD_ALT) mods |= Mod1Mask;
  if (fsModifiers & MOD_CONTROL) mods |= ControlMask;
  if (fsModifiers & MOD_SHIFT) mods |= ShiftMask;
  if (fsModifiers & MOD_WIN) mods |= Mod4Mask;
  return mods;
}

GdkFilterReturn FilterKeys(GdkXEvent* pXEvent, GdkEvent*, gpointer) {
  auto* pEvent = static_cast<XEvent*>(pXEvent);
  if (pEvent->type != KeyPress) return GDK_FILTER_CONTINUE;
  const XKeyEvent& key = pEvent->xkey;
  for (const SHotKey& hotKey : HotKeys()) {
    if (static_cast<int>(key.keycode) == hotKey.keycode &&
        (key.state & kCountedModifiers) == hotKey.xModifiers) {
      PostMessageW(hotKey.hWnd, WM_HOTKEY, static_cast<WPARAM>(hotKey.id),
                   MAKELPARAM(hotKey.fsModifiers & ~MOD_NOREPEAT, hotKey.vk));
      return GDK_FILTER_REMOVE;
    }
  }
  return GDK_FILTER_CONTINUE;
}

void Ungrab(Display* pDisplay, Window root, int keycode, unsigned int mods) {
  for (unsigned int extra : kLockCombinations) XUngrabKey(pDisplay, keycode, mods | extra, root);
}

bool Taken(UINT fsModifiers, UINT vk) {
  if (Win32PortalHoldsHotKey(fsModifiers, vk)) return true;
  return std::any_of(HotKeys().begin(), HotKeys().end(), [&](const SHotKey& k) {
    return k.vk == vk && (k.fsModifiers & ~MOD_NOREPEAT) == (fsModifiers & ~MOD_NOREPEAT);
  });
}

}  // namespace

BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
  if (hWnd && !Win32CheckWindow(hWnd)) return FALSE;
  if (!Win32ClaimWindowThread()) {
    SetLastError(ERROR_ZQ_WRONG_THREAD);
    return FALSE;
  }
  if (Taken(fsModifiers, vk)) {
    SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return FALSE;
  }
  if (!Win32KeyvalFromVk(vk)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  switch (Win32PortalBindHotKey(hWnd, id, fsModifiers, vk)) {
    case EPortalBinding::Bound:
      return TRUE;
    case EPortalBinding::Refused:
      // As a key another program holds: the caller's answer to it is the one that fits.
      SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
      return FALSE;
    case EPortalBinding::Unavailable:
      break;
  }
  GdkDisplay* pGdkDisplay = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(pGdkDisplay)) return FALSE;
  Display* pDisplay = GDK_DISPLAY_XDISPLAY(pGdkDisplay);
  unsigned int keysym = Win32KeyvalFromVk(vk);
  int keycode = keysym ? XKeysymToKeycode(pDisplay, keysym) : 0;
  if (!keycode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Window root = DefaultRootWindow(pDisplay);
  unsigned int mods = XModifiers(fsModifiers);
  gdk_x11_display_error_trap_push(pGdkDisplay);
  for (unsigned int extra : kLockCombinations)
    XGrabKey(pDisplay, keycode, mods | extra, root, False, GrabModeAsync, GrabModeAsync);
  if (gdk_x11_display_error_trap_pop(pGdkDisplay) != 0) {
    // Some of the combinations may have been granted before the refusal; none may stay.
    gdk_x11_display_error_trap_push(pGdkDisplay);
    Ungrab(pDisplay, root, keycode, mods);
    gdk_x11_display_error_trap_pop_ignored(pGdkDisplay);
    SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return FALSE;
  }
  static bool s_bFiltering = false;
  if (!s_bFiltering) {
    gdk_window_add_filter(nullptr, FilterKeys, nullptr);
    s_bFiltering = true;
  }
  HotKeys().push_back(SHotKey{hWnd, id, fsModifiers, vk, keycode, mods});
  return TRUE;
}

BOOL UnregisterHotKey(HWND hWnd, int id) {
  if (Win32PortalUnbindHotKey(hWnd, id)) return TRUE;
  auto& keys = HotKeys();
  auto it = std::find_if(keys.begin(), keys.end(),
                         [&](const SHotKey& k) { return k.hWnd == hWnd && k.id == id; });
  if (it == keys.end()) {
    SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
    return FALSE;
  }
  GdkDisplay* pGdkDisplay = gdk_display_get_default();
  Display* pDisplay = GDK_DISPLAY_XDISPLAY(pGdkDisplay);
  gdk_x11_display_error_trap_push(pGdkDisplay);
  Ungrab(pDisplay, DefaultRootWindow(pDisplay), it->keycode, it->xModifiers);
  gdk_x11_display_error_trap_pop_ignored(pGdkDisplay);
  keys.erase(it);
  return TRUE;
}

void Win32DropWindowHotKeys(HWND hWnd) {
  Win32PortalDropWindow(hWnd);
  std::vector<int> ids;
  for (const SHotKey& k : HotKeys()) {
    if (k.hWnd == hWnd) ids.push_back(k.id);
  }
  for (int id : ids) UnregisterHotKey(hWnd, id);
}
