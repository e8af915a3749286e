// The paint manager's window side: what a kit window's procedure hands it, and the loop.
#include <cairo.h>

#include <algorithm>
#include <vector>

#include "UIRect.h"
#include "UIRender.h"
#include "kit/UIControl.h"
#include "kit/UIManager.h"
#include "win32/WindowGlue.h"

namespace DuiLib {

namespace {

std::vector<CPaintManagerUI*>& LiveManagers() {
  static std::vector<CPaintManagerUI*>* s_pManagers = new std::vector<CPaintManagerUI*>;  // used up to exit
  return *s_pManagers;
}

bool IsLive(const CPaintManagerUI* pManager) {
  const auto& managers = LiveManagers();
  return std::find(managers.begin(), managers.end(), pManager) != managers.end();
}

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// Controls the user works with: over them the caption area does not drag the window.
bool IsActiveControl(CControlUI* pControl) {
  return pControl != nullptr && pControl->GetInterface(L"Button") != nullptr;
}

LPCWSTR CursorForHit(LRESULT nHit) {
  switch (nHit) {
    case HTLEFT:
    case HTRIGHT:
      return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
      return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return IDC_SIZENESW;
    default:
      return nullptr;
  }
}

}  // namespace

CManagerRegistration::CManagerRegistration(CPaintManagerUI* pManager) : m_pManager(pManager) {
  LiveManagers().push_back(pManager);
}

CManagerRegistration::~CManagerRegistration() { std::erase(LiveManagers(), m_pManager); }

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) {
  if (pFilter == nullptr) return false;
  if (std::find(m_preFilters.begin(), m_preFilters.end(), pFilter) != m_preFilters.end()) return false;
  m_preFilters.push_back(pFilter);
  return true;
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) {
  auto it = std::find(m_preFilters.begin(), m_preFilters.end(), pFilter);
  if (it == m_preFilters.end()) return false;
  m_preFilters.erase(it);
  return true;
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  // A filter may remove filters (or end the window): walk a copy, checking each is still in.
  const std::vector<IMessageFilterUI*> filters = m_preFilters;
  for (IMessageFilterUI* pFilter : filters) {
    if (!IsLive(this)) return true;
    if (std::find(m_preFilters.begin(), m_preFilters.end(), pFilter) == m_preFilters.end()) continue;
    bool bHandled = false;
    const LRESULT lResult = pFilter->MessageHandler(uMsg, wParam, lParam, bHandled);
    if (bHandled) {
      lRes = lResult;
      return true;
    }
  }
  return false;
}

void CPaintManagerUI::ApplyWindowAttributes() {
  if (!IsWindow(m_hWndPaint)) return;
  if (m_bBackgroundTransparent && !m_bLayered) m_bLayered = Win32WindowUseRgba(m_hWndPaint);
  const SIZE sz = m_szInitWindowSize;
  if (sz.cx <= 0 || sz.cy <= 0) return;
  RECT rcWindow;
  RECT rcClient;
  GetWindowRect(m_hWndPaint, &rcWindow);
  GetClientRect(m_hWndPaint, &rcClient);
  const int cx = sz.cx + Width(rcWindow) - Width(rcClient);
  const int cy = sz.cy + Height(rcWindow) - Height(rcClient);
  SetWindowPos(m_hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The window manager applies the size later; the tree is laid out for it at once, so the
  // window's own start-up code sees its controls where they will be.
  SetClientSize(sz);
  UpdateLayout();
}

LRESULT CPaintManagerUI::HitTest(POINT pt) const {
  RECT rcClient = {0, 0, m_szClient.cx, m_szClient.cy};
  if (IsWindow(m_hWndPaint)) GetClientRect(m_hWndPaint, &rcClient);
  const RECT& box = m_rcSizeBox;
  const bool bHasBox = box.left > 0 || box.top > 0 || box.right > 0 || box.bottom > 0;
  const bool bResizable = (static_cast<DWORD>(GetWindowLongW(m_hWndPaint, GWL_STYLE)) & WS_THICKFRAME) != 0;
  if (bHasBox && bResizable && !IsZoomed(m_hWndPaint)) {
    const bool bLeft = pt.x < rcClient.left + box.left;
    const bool bRight = pt.x >= rcClient.right - box.right;
    const bool bTop = pt.y < rcClient.top + box.top;
    const bool bBottom = pt.y >= rcClient.bottom - box.bottom;
    if (bTop) return bLeft ? HTTOPLEFT : (bRight ? HTTOPRIGHT : HTTOP);
    if (bBottom) return bLeft ? HTBOTTOMLEFT : (bRight ? HTBOTTOMRIGHT : HTBOTTOM);
    if (bLeft) return HTLEFT;
    if (bRight) return HTRIGHT;
  }
  const RECT& cap = m_rcCaption;
  if (pt.x >= rcClient.left + cap.left && pt.x < rcClient.right - cap.right && pt.y >= rcClient.top + cap.top &&
      pt.y < rcClient.top + cap.bottom) {
    if (!IsActiveControl(FindControl(pt))) return HTCAPTION;
  }
  return HTCLIENT;
}

void CPaintManagerUI::FlushInvalidRect() {
  if (!IsWindow(m_hWndPaint)) return;
  const bool bLayout = m_bUpdateNeeded || (m_pRoot != nullptr && m_pRoot->IsUpdateNeeded());
  if (bLayout) {
    InvalidateRect(m_hWndPaint, nullptr, FALSE);
  } else if (!IsRectEmptyUI(m_rcInvalid)) {
    InvalidateRect(m_hWndPaint, &m_rcInvalid, FALSE);
  }
  ResetInvalidRect();
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  if (m_hWndPaint == nullptr) return false;
  bool bHandled = false;
  int iMouseEvent = UIEVENT_UNKNOWN;
  switch (uMsg) {
    case WM_ERASEBKGND:
      // WM_PAINT covers every pixel; an erase first would only flicker.
      lRes = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hDC = BeginPaint(m_hWndPaint, &ps);
      cairo_t* pCairo = Win32PaintCairo(hDC);
      if (pCairo != nullptr) {
        RECT rcClient;
        GetClientRect(m_hWndPaint, &rcClient);
        SetClientSize(SIZE{Width(rcClient), Height(rcClient)});
        const bool bLaidOut = UpdateLayout();
        // The same start as an offscreen paint: clear for a see-through window, opaque black
        // under anything else, so both give the same pixels for the same skin.
        cairo_save(pCairo);
        cairo_set_operator(pCairo, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(pCairo, 0, 0, 0, m_bBackgroundTransparent ? 0.0 : 1.0);
        cairo_paint(pCairo);
        cairo_restore(pCairo);
        CRenderContext::PaintTree(*this, pCairo, ps.rcPaint);
        ResetInvalidRect();
        // A new layout may have moved things outside the part just painted.
        if (bLaidOut && !SameRect(ps.rcPaint, rcClient)) InvalidateRect(m_hWndPaint, nullptr, FALSE);
      }
      EndPaint(m_hWndPaint, &ps);
      lRes = 0;
      return true;
    }
    case WM_SHOWWINDOW:
      // A hidden window paints nothing: its decoded images (a skin's background alone is a few
      // megabytes) go, and are decoded again when it is next shown, the background ahead of
      // the paint.
      if (wParam == FALSE)
        RemoveAllImages();
      else
        PrefetchBackgrounds(GetRenderCache(), m_pRoot, Win32WindowScale(m_hWndPaint));
      break;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) {
        SetClientSize(SIZE{LOWORD(lParam), HIWORD(lParam)});
        NeedUpdate();
      }
      break;
    case WM_GETMINMAXINFO: {
      auto* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
      if (pInfo == nullptr) break;
      RECT rcWindow;
      RECT rcClient;
      GetWindowRect(m_hWndPaint, &rcWindow);
      GetClientRect(m_hWndPaint, &rcClient);
      const int nFrameX = Width(rcWindow) - Width(rcClient);
      const int nFrameY = Height(rcWindow) - Height(rcClient);
      if (m_szMinWindow.cx > 0) pInfo->ptMinTrackSize.x = m_szMinWindow.cx + nFrameX;
      if (m_szMinWindow.cy > 0) pInfo->ptMinTrackSize.y = m_szMinWindow.cy + nFrameY;
      if (m_szMaxWindow.cx > 0) pInfo->ptMaxTrackSize.x = m_szMaxWindow.cx + nFrameX;
      if (m_szMaxWindow.cy > 0) pInfo->ptMaxTrackSize.y = m_szMaxWindow.cy + nFrameY;
      break;
    }
    case WM_NCHITTEST: {
      POINT pt = PointOf(lParam);
      ScreenToClient(m_hWndPaint, &pt);
      lRes = HitTest(pt);
      return true;
    }
    case WM_SETCURSOR: {
      if (reinterpret_cast<HWND>(wParam) != m_hWndPaint) break;
      const LRESULT nHit = static_cast<short>(LOWORD(lParam));
      // Over the caption or the size box the window gets no WM_MOUSEMOVE: the control the
      // pointer came from must stop looking hot all the same.
      if (nHit != HTCLIENT && m_pEventHover != nullptr && m_pEventClick == nullptr) {
        iMouseEvent = UIEVENT_MOUSELEAVE;
        break;
      }
      LPCWSTR pszCursor = CursorForHit(nHit);
      if (pszCursor == nullptr) break;
      SetCursor(LoadCursorW(nullptr, pszCursor));
      lRes = TRUE;
      return true;
    }
    case WM_MOUSEMOVE:
      if (!m_bMouseTracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWndPaint, 0};
        m_bMouseTracking = TrackMouseEvent(&track) != FALSE;
      }
      iMouseEvent = UIEVENT_MOUSEMOVE;
      break;
    case WM_MOUSELEAVE:
      m_bMouseTracking = false;
      iMouseEvent = UIEVENT_MOUSELEAVE;
      break;
    case WM_LBUTTONDOWN:
      iMouseEvent = UIEVENT_BUTTONDOWN;
      break;
    case WM_LBUTTONDBLCLK:
      iMouseEvent = UIEVENT_DBLCLICK;
      break;
    case WM_LBUTTONUP:
      iMouseEvent = UIEVENT_BUTTONUP;
      break;
    case WM_RBUTTONDOWN:
      iMouseEvent = UIEVENT_RBUTTONDOWN;
      break;
    default:
      break;
  }
  if (iMouseEvent != UIEVENT_UNKNOWN) {
    const POINT pt = iMouseEvent == UIEVENT_MOUSELEAVE ? POINT{-1, -1} : PointOf(lParam);
    const bool bWasCaptured = m_pEventClick != nullptr;
    HWND hWnd = m_hWndPaint;
    // A click may end the window, and this manager with it: nothing of it is touched then.
    bHandled = SendMouseEvent(iMouseEvent, pt, wParam);
    if (!IsLive(this)) return bHandled;
    UpdateToolTip();
    // The window keeps the mouse while a control holds it, so the release comes back here.
    if (m_pEventClick != nullptr && !bWasCaptured) SetCapture(hWnd);
    if (m_pEventClick == nullptr && bWasCaptured && GetCapture() == hWnd) ReleaseCapture();
    // The cursor is still the default procedure's business.
    if (uMsg == WM_SETCURSOR) bHandled = false;
    if (bHandled) lRes = 0;
  }
  FlushInvalidRect();
  return bHandled;
}

void CPaintManagerUI::MessageLoop() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // A posted message may have changed any window's controls.
    const std::vector<CPaintManagerUI*> managers = LiveManagers();
    for (CPaintManagerUI* pManager : managers) {
      if (IsLive(pManager)) pManager->FlushInvalidRect();
    }
  }
}

bool CPaintManagerUI::TranslateMessage(const MSG* pMsg) {
  if (pMsg == nullptr || pMsg->hwnd == nullptr) return false;
  const std::vector<CPaintManagerUI*> managers = LiveManagers();
  for (CPaintManagerUI* pManager : managers) {
    if (!IsLive(pManager)) continue;
    HWND hPaint = pManager->GetPaintWindow();
    // The paint window's own messages meet its filters in its procedure.
    if (hPaint == nullptr || hPaint == pMsg->hwnd || !IsChild(hPaint, pMsg->hwnd)) continue;
    LRESULT lRes = 0;
    if (pManager->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes)) return true;
  }
  return false;
}

void CPaintManagerUI::UpdateToolTip() {
  CDuiString sToolTip;
  if (m_pEventHover != nullptr && m_pEventClick == nullptr) sToolTip = m_pEventHover->GetToolTip();
  if (sToolTip == m_sShownToolTip.GetData()) return;
  m_sShownToolTip = sToolTip;
  Win32WindowSetToolTip(m_hWndPaint, sToolTip.IsEmpty() ? nullptr : sToolTip.GetData());
}

}  // namespace DuiLib
