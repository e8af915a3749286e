// The preview's window: one skin of the client, with the client's own tags ("CefBrowser",
// "Wnd") answered by empty containers, so the places of the browser stay empty.
#pragma once

#include <functional>
#include <string>

#include "kit/UIWindowImplBase.h"

class CPreviewWnd : public DuiLib::WindowImplBase {
 public:
  // Called once, after the first paint that covered the whole window at its skin's size.
  using FirstPaint = std::function<void(CPreviewWnd&)>;
  // Called for a paint before that one, at a client size that is not the skin's (once per
  // size), so that a window that never reaches its skin's size can say what it got instead.
  using PaintNotCounted = std::function<void(SIZE szClient, SIZE szSkin)>;

  CPreviewWnd(const std::wstring& sSkinFile, FirstPaint onFirstPaint, PaintNotCounted onNotCounted = {});

  LPCTSTR GetWindowClassName() const override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  DuiLib::CDuiString GetSkinFile() override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

  // Paints the skin offscreen at the window's client size and writes it as a PNG (with the
  // alpha a see-through skin leaves). False when nothing could be painted or written.
  bool WriteScreenshot(const std::string& sPath);

 private:
  std::wstring m_sSkinFile;
  FirstPaint m_onFirstPaint;
  PaintNotCounted m_onNotCounted;
  bool m_bPainted = false;
  SIZE m_szNotCounted{-1, -1};
};

// WM_APP + 1: posted after the first complete paint, so the report runs outside the paint.
constexpr UINT kPreviewPaintedMessage = 0x8001;
