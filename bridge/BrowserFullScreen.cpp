// The full-screen switch of the host window's owner (F11 and the owner's menu).
#include "bridge/BrowserWnd.h"

#include "win32/user.h"

namespace {

// One set for the process: only the main window's host window may switch, and the owner's
// normal style is read once, before the first switch ever changes it.
struct SSavedOwner {
  bool bStyleRead = false;
  LONG lNormalStyle = 0;
  WINDOWPLACEMENT placement{};
  RECT rcWindow{};
};

SSavedOwner& Saved() {
  static SSavedOwner s_saved;
  return s_saved;
}

// A bordered pop-up covering the primary screen; the owner's layout follows the new size.
constexpr DWORD kFullScreenStyle =
    WS_POPUP | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

void CBrowserWnd::SetFullScreen(bool bFullScreen) {
  if (!m_bAllowFullScreen) return;
  // Saving again while full would put the full-screen place where the normal one was kept,
  // and no later switch could bring the normal window back.
  if (bFullScreen && m_bFullScreen) return;
  m_bFullScreen = bFullScreen;
  SSavedOwner& saved = Saved();
  if (!saved.bStyleRead) {
    saved.lNormalStyle = GetWindowLongW(m_hOwner, GWL_STYLE);
    saved.bStyleRead = true;
  }
  if (bFullScreen) {
    saved.placement = WINDOWPLACEMENT{};
    saved.placement.length = sizeof(WINDOWPLACEMENT);
    GetWindowPlacement(m_hOwner, &saved.placement);
    GetWindowRect(m_hOwner, &saved.rcWindow);
    SetWindowLongW(m_hOwner, GWL_STYLE, static_cast<LONG>(kFullScreenStyle));
    MoveWindow(m_hOwner, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
  } else {
    SetWindowLongW(m_hOwner, GWL_STYLE, saved.lNormalStyle);
    SetWindowPlacement(m_hOwner, &saved.placement);
    const RECT& rc = saved.rcWindow;
    MoveWindow(m_hOwner, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
  }
}
