#include "bridge/BrowserUI.h"

#include "browser/BrowserHandler.h"
#include "runtime/cef_types_wrappers.h"
#include "runtime/cef_win.h"
#include "win32/strings.h"
#include "win32/user.h"

using DuiLib::CControlUI;

namespace {

// The browser's native window, or null while there is no browser (or it has closed).
HWND BrowserWindowOf(const CefRefPtr<CefBrowser>& browser) {
  if (!browser) return nullptr;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  return host ? host->GetWindowHandle() : nullptr;
}

void ShowBrowserWindow(const CefRefPtr<CefBrowser>& browser, bool bVisible) {
  HWND hWnd = BrowserWindowOf(browser);
  if (hWnd != nullptr) ShowWindow(hWnd, bVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

}  // namespace

CCefBrowserUI::CCefBrowserUI() : m_Browser(nullptr), m_ClientHandler(nullptr) {}

CCefBrowserUI::~CCefBrowserUI() {
  m_strUrl.Empty();
  m_ClientHandler = nullptr;
  m_Browser = nullptr;
}

LPCTSTR CCefBrowserUI::GetClass() const { return L"CefBrowserUI"; }

LPVOID CCefBrowserUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _wcsicmp(pstrName, L"CefBrowser") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

void CCefBrowserUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  const RECT& rcPos = GetPos();
  // Layout before the browser arrives may hand out the all-zero rectangle: the browser's
  // window then keeps the place it has until a real one comes.
  if (!m_Browser || (rcPos.left == 0 && rcPos.top == 0 && rcPos.right == 0 && rcPos.bottom == 0)) return;
  HWND hWnd = BrowserWindowOf(m_Browser);
  if (hWnd == nullptr) return;
  SetWindowPos(hWnd, nullptr, rcPos.left, rcPos.top, rcPos.right - rcPos.left, rcPos.bottom - rcPos.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Only the browser's window follows: the control's own flags stay, so a browser delivered
// later is shown whatever was asked here before.
void CCefBrowserUI::SetVisible(bool bVisible) { ShowBrowserWindow(m_Browser, bVisible); }

void CCefBrowserUI::SetInternVisible(bool bVisible) { ShowBrowserWindow(m_Browser, bVisible); }

LRESULT CCefBrowserUI::MessageHandler(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, bool& bHandled) {
  bHandled = false;
  return 0;
}

void CCefBrowserUI::SetUrl(LPCTSTR pstrUrl) { m_strUrl = pstrUrl != nullptr ? pstrUrl : L""; }

bool CCefBrowserUI::CreateBrowser(ICefBrowserHandler* pEventReceiver) {
  m_ClientHandler = new CBrowserHandler();
  if (!m_ClientHandler) return false;
  // The browser's window is a child of the paint window: a control outside any window has
  // nowhere to put it.
  DuiLib::CPaintManagerUI* pManager = GetManager();
  if (pManager == nullptr || pManager->GetPaintWindow() == nullptr) return false;
  pManager->AddPreMessageFilter(this);
  m_ClientHandler->SetOwner(this, pEventReceiver);

  CefWindowInfo info;
  info.window_name = CefString(GetName().GetData());
  info.SetAsChild(pManager->GetPaintWindow(), GetPos());
  CefBrowserSettings settings;
  return CefBrowserHost::CreateBrowser(info, m_ClientHandler.get(), CefString(m_strUrl.GetData()), settings, nullptr);
}

void CCefBrowserUI::SetBrowser(CefRefPtr<CefBrowser> browser) {
  m_Browser = browser;
  if (m_Browser) ShowBrowserWindow(m_Browser, IsVisible());
  // The window was made at the rectangle the control had when it asked (often all zero):
  // the relayout brings SetPos with the real one.
  NeedParentUpdate();
}

void CCefBrowserUI::Reload() {
  if (m_Browser) m_Browser->Reload();
}

void CCefBrowserUI::ReloadIgnoreCache() {
  if (m_Browser) m_Browser->ReloadIgnoreCache();
}

void CCefBrowserUI::Close() {
  if (m_ClientHandler) m_ClientHandler->DestroyBrowserWindow();
}
