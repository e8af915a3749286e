#include "kit/UIWindowImplBase.h"

#include "kit/UIControl.h"
#include "win32/strings.h"

namespace DuiLib {

namespace {

bool Is(LPCTSTR a, LPCTSTR b) { return _wcsicmp(a, b) == 0; }

}  // namespace

WindowImplBase::~WindowImplBase() = default;

UINT WindowImplBase::GetClassStyle() const { return CS_DBLCLKS; }

void WindowImplBase::InitWindow() {}

CControlUI* WindowImplBase::CreateControl(LPCTSTR /*pstrClass*/) { return nullptr; }

LRESULT WindowImplBase::MessageHandler(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, bool& bHandled) {
  bHandled = false;
  return 0;
}

void WindowImplBase::Notify(TNotifyUI& msg) {
  if (msg.sType == L"click" || msg.sType == L"return") OnClick(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
  if (msg.pSender == nullptr) return;
  const CDuiString sName = msg.pSender->GetName();
  if (Is(sName, L"closebtn")) {
    Close(IDOK);
  } else if (Is(sName, L"minbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (Is(sName, L"maxbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (Is(sName, L"restorebtn")) {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

LRESULT WindowImplBase::OnCreate(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, BOOL& bHandled) {
  bHandled = TRUE;
  // The skin draws the window's frame and title: the system's caption goes.
  const auto dwStyle = static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE));
  if ((dwStyle & WS_CHILD) == 0) {
    SetWindowLongW(m_hWnd, GWL_STYLE,
                   static_cast<LONG>((dwStyle & ~static_cast<DWORD>(WS_CAPTION)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
  }
  m_pm.Init(m_hWnd);
  m_pm.AddPreMessageFilter(this);
  const CDuiString sSkin = GetSkinFile();
  CControlUI* pRoot = CDialogBuilder::Create(sSkin, this, &m_pm);
  if (pRoot != nullptr) m_pm.AttachDialog(pRoot);
  m_pm.AddNotifier(this);
  m_pm.ApplyWindowAttributes();
  InitWindow();
  return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // mininfo and maxinfo are the paint manager's to apply.
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  if (wParam != SIZE_MAXIMIZED && wParam != SIZE_RESTORED) return 0;
  // The window manager maximises when it likes (a double click on nothing, a key): the
  // buttons follow the state the window reports, not the command that asked for it.
  CControlUI* pMax = m_pm.FindControl(L"maxbtn");
  CControlUI* pRestore = m_pm.FindControl(L"restorebtn");
  if (pMax != nullptr && pRestore != nullptr) {
    const bool bMaximized = wParam == SIZE_MAXIMIZED;
    pMax->SetVisible(!bMaximized);
    pRestore->SetVisible(bMaximized);
  }
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    // The window's own WM_CLOSE handling decides, whoever asked (the window manager's close).
    bHandled = TRUE;
    SendMessage(WM_CLOSE, 0, 0);
    return 0;
  }
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  HWND hWnd = m_hWnd;
  const LRESULT lRes = DispatchMessageToHandlers(uMsg, wParam, lParam);
  // Whoever handled the message may have changed controls; the window repaints them. A
  // window still alive means its object is too (it can only go after WM_NCDESTROY).
  if (IsWindow(hWnd) && uMsg != WM_NCDESTROY) m_pm.FlushInvalidRect();
  return lRes;
}

LRESULT WindowImplBase::DispatchMessageToHandlers(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  if (m_pm.PreMessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  BOOL bHandled = TRUE;
  switch (uMsg) {
    case WM_CREATE:
      lRes = OnCreate(uMsg, wParam, lParam, bHandled);
      break;
    case WM_CLOSE:
      lRes = OnClose(uMsg, wParam, lParam, bHandled);
      break;
    case WM_DESTROY:
      lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
      break;
    case WM_SIZE:
      lRes = OnSize(uMsg, wParam, lParam, bHandled);
      break;
    case WM_GETMINMAXINFO:
      lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled);
      break;
    case WM_SYSCOMMAND:
      lRes = OnSysCommand(uMsg, wParam, lParam, bHandled);
      break;
    default:
      bHandled = FALSE;
      break;
  }
  if (bHandled) return lRes;
  bHandled = FALSE;
  lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled) return lRes;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void WindowImplBase::OnFinalMessage(HWND hWnd) {
  m_pm.RemovePreMessageFilter(this);
  m_pm.RemoveNotifier(this);
  // The handle is dead: the manager must not hand it anything more.
  m_pm.Init(nullptr);
  CWindowWnd::OnFinalMessage(hWnd);
}

}  // namespace DuiLib
