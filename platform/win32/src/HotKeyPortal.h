// Hot keys bound through the desktop portal's global shortcuts, which a Wayland desktop offers
// where an X11 key grab sees no key while a native Wayland window has the focus.
#pragma once

#include "win32/user.h"

enum class EPortalBinding {
  Unavailable,  // no portal with global shortcuts, or it could not be reached: grab through X11
  Bound,
  Refused,      // the user or the portal declined the binding
};

// Binds the key for the window (WM_HOTKEY with that id when the portal says it was pressed).
// Waits for the portal's answer, which may be the user's answer to a dialog of the desktop's.
EPortalBinding Win32PortalBindHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk);
// Releases a key bound through the portal; false when the portal holds no such key.
bool Win32PortalUnbindHotKey(HWND hWnd, int id);
// Releases every key of the window (it is being destroyed).
void Win32PortalDropWindow(HWND hWnd);
// Whether the portal holds a key with these modifiers and that VK code.
bool Win32PortalHoldsHotKey(UINT fsModifiers, UINT vk);
