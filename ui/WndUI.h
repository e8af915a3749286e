// The skin control "Wnd": a rectangle of the skin that a native window which is not a kit
// control (the browser host window) is kept over. The control places the window at its own
// rectangle and shows or hides it with the skin and with the top-level window that paints the
// skin. It never creates, re-parents or destroys the window: whoever created it does.
#pragma once

#include "kit/UIContainer.h"
#include "win32/types.h"

class CWndUI : public DuiLib::CContainerUI {
 public:
  CWndUI() = default;
  ~CWndUI() override;

  void SetPos(RECT rc) override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;

  // Hosts hWnd from now on and lets it be seen. False, keeping the present window, when hWnd
  // is not a window.
  bool Attach(HWND hWnd);
  // Hosts hWnd, placed and shown like an attached window but with nothing of it on the screen
  // (an empty window region), until Attach lets it be seen. A window is drawn before it is
  // seen this way: the browser engine makes the first draw of a page wait for the page's first
  // frame, which a page busy leaving never sends in time. False when hWnd is not a window or
  // one is already hosted.
  bool AttachUnseen(HWND hWnd);
  HWND GetHostedWindow() const { return m_hWnd; }
  // Places the hosted window over the control's rectangle and shows it when the paint
  // window is visible, hides it otherwise. Nothing happens before a window is attached, before
  // the control belongs to a window, or while the hosted window is maximised.
  void SyncWindowPos();

 private:
  void ShowHosted();

  HWND m_hWnd = nullptr;
  bool m_bUnseen = false;
};
