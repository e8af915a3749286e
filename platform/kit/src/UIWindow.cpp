#include "kit/UIWindow.h"

#include <algorithm>

#include "kit/UIManager.h"
#include "win32/kernel.h"

namespace DuiLib {

namespace {

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

HINSTANCE ResourceModule() {
  HINSTANCE hInst = CPaintManagerUI::GetInstance();
  return hInst != nullptr ? hInst : GetModuleHandleW(nullptr);
}

RECT WorkAreaOf(HWND hWnd) {
  RECT rcWork = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  HMONITOR hMonitor = MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST);
  if (hMonitor != nullptr && GetMonitorInfoW(hMonitor, &info)) {
    rcWork = info.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
  }
  return rcWork;
}

}  // namespace

CWindowWnd::~CWindowWnd() {
  // An object that goes before its window lets go of it: the window's later messages find
  // no object and get the default handling instead of a dangling one.
  if (IsWindow(m_hWnd) && GetWindowLongPtrW(m_hWnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
  }
}

UINT CWindowWnd::GetClassStyle() const { return 0; }

bool CWindowWnd::RegisterWindowClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = GetClassStyle();
  wc.lpfnWndProc = &CWindowWnd::WndProc;
  wc.hInstance = CPaintManagerUI::GetInstance();
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = GetWindowClassName();
  if (RegisterClassExW(&wc) != 0) return true;
  // Every object of a window type shares the class; the first one registered it.
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
                        HMENU hMenu) {
  return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, Width(rc), Height(rc), hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y,
                        int cx, int cy, HMENU hMenu) {
  if (!RegisterWindowClass()) return nullptr;
  // m_hWnd is set from WM_NCCREATE on; nothing of the object is touched after the call, since
  // a failed creation may already have ended the window and, through OnFinalMessage, the object.
  return CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent, hMenu,
                         CPaintManagerUI::GetInstance(), this);
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
  if (!IsWindow(m_hWnd)) return;
  ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
  if (!IsWindow(m_hWnd)) return 0;
  HWND hWnd = m_hWnd;
  HWND hOwner = GetWindow(hWnd, GW_OWNER);
  UINT nResult = 0;
  bool bDone = false;
  m_pModalResult = &nResult;
  m_pModalDone = &bDone;
  ShowWindow(true, true);
  if (hOwner != nullptr) EnableWindow(hOwner, FALSE);
  bool bQuit = false;
  int nQuitCode = 0;
  MSG msg{};
  // The window's own procedure tells the loop about WM_CLOSE and the end through the two
  // locals: the object may delete itself with the window, so it is not read afterwards.
  while (!bDone && IsWindow(hWnd)) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      bQuit = true;
      nQuitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (IsWindow(hWnd)) {
    m_pModalResult = nullptr;
    m_pModalDone = nullptr;
  }
  if (hOwner != nullptr && IsWindow(hOwner)) {
    EnableWindow(hOwner, TRUE);
    SetFocus(hOwner);
  }
  // The outer loop must still see the quit request this loop took.
  if (bQuit) PostQuitMessage(nQuitCode);
  return nResult;
}

void CWindowWnd::Close(UINT nRet) {
  if (!IsWindow(m_hWnd)) return;
  PostMessageW(m_hWnd, WM_CLOSE, static_cast<WPARAM>(nRet), 0);
}

void CWindowWnd::CenterWindow() {
  if (!IsWindow(m_hWnd)) return;
  RECT rcWindow;
  GetWindowRect(m_hWnd, &rcWindow);
  const DWORD dwStyle = static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE));
  if ((dwStyle & WS_CHILD) != 0) {
    HWND hParent = GetParent(m_hWnd);
    RECT rcParent;
    GetClientRect(hParent, &rcParent);
    const int x = (Width(rcParent) - Width(rcWindow)) / 2;
    const int y = (Height(rcParent) - Height(rcWindow)) / 2;
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const RECT rcWork = WorkAreaOf(m_hWnd);
  RECT rcCenter = rcWork;
  HWND hOwner = GetWindow(m_hWnd, GW_OWNER);
  // A hidden or minimised owner says nothing about where the user looks.
  if (hOwner != nullptr && IsWindowVisible(hOwner) && !IsIconic(hOwner)) GetWindowRect(hOwner, &rcCenter);
  int x = rcCenter.left + (Width(rcCenter) - Width(rcWindow)) / 2;
  int y = rcCenter.top + (Height(rcCenter) - Height(rcWindow)) / 2;
  x = std::max(rcWork.left, std::min(x, static_cast<int>(rcWork.right) - Width(rcWindow)));
  y = std::max(rcWork.top, std::min(y, static_cast<int>(rcWork.bottom) - Height(rcWindow)));
  SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
  if (!IsWindow(m_hWnd)) return;
  HICON hBig = LoadIconW(ResourceModule(), MAKEINTRESOURCEW(nRes));
  if (hBig == nullptr) return;
  HICON hSmall = LoadIconW(ResourceModule(), MAKEINTRESOURCEW(nRes));
  ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hBig));
  ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hSmall));
  // The window holds the icons it shows; the ones replaced are the object's to free.
  if (m_hIconBig != nullptr) DestroyIcon(m_hIconBig);
  if (m_hIconSmall != nullptr) DestroyIcon(m_hIconSmall);
  m_hIconBig = hBig;
  m_hIconSmall = hSmall;
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  if (!IsWindow(m_hWnd)) return;
  RECT rcClient;
  RECT rcWindow;
  GetClientRect(m_hWnd, &rcClient);
  GetWindowRect(m_hWnd, &rcWindow);
  // The frame is whatever the window is larger than its client area.
  const int nFrameX = Width(rcWindow) - Width(rcClient);
  const int nFrameY = Height(rcWindow) - Height(rcClient);
  if (cx < 0) cx = Width(rcClient);
  if (cy < 0) cy = Height(rcClient);
  SetWindowPos(m_hWnd, nullptr, 0, 0, cx + nFrameX, cy + nFrameY, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND /*hWnd*/) {}

LRESULT CALLBACK CWindowWnd::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* pThis = nullptr;
  if (uMsg == WM_NCCREATE) {
    const auto* pCreate = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    pThis = pCreate != nullptr ? static_cast<CWindowWnd*>(pCreate->lpCreateParams) : nullptr;
    if (pThis != nullptr) {
      pThis->m_hWnd = hWnd;
      SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pThis));
    }
  } else {
    pThis = reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  }
  // Messages that come before WM_NCCREATE (the first WM_GETMINMAXINFO) have no object yet.
  if (pThis == nullptr) return DefWindowProcW(hWnd, uMsg, wParam, lParam);

  if (uMsg == WM_CLOSE && pThis->m_pModalResult != nullptr) {
    *pThis->m_pModalResult = static_cast<UINT>(wParam);
  }
  if (uMsg != WM_NCDESTROY) return pThis->HandleMessage(uMsg, wParam, lParam);

  const LRESULT lRes = pThis->HandleMessage(uMsg, wParam, lParam);
  SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
  pThis->m_hWnd = nullptr;
  if (pThis->m_pModalDone != nullptr) {
    *pThis->m_pModalDone = true;
    pThis->m_pModalDone = nullptr;
    pThis->m_pModalResult = nullptr;
    // The modal loop may be waiting in GetMessageW for a posted message: give it one.
    PostMessageW(nullptr, WM_NULL, 0, 0);
  }
  if (pThis->m_hIconBig != nullptr) DestroyIcon(pThis->m_hIconBig);
  if (pThis->m_hIconSmall != nullptr) DestroyIcon(pThis->m_hIconSmall);
  pThis->m_hIconBig = nullptr;
  pThis->m_hIconSmall = nullptr;
  pThis->OnFinalMessage(hWnd);
  return lRes;
}

}  // namespace DuiLib
