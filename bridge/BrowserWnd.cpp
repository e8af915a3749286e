// The host window's life, its browser and its messages; the full-screen switch of the owner
// is in BrowserFullScreen.cpp.
#include "bridge/BrowserWnd.h"

#include "bridge/DialogHook.h"
#include "kit/UIControl.h"
#include "win32/strings.h"
#include "win32/user.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;

namespace {

// The program's icon, as the kit finds it among the executable's resources.
constexpr UINT kIconResource = 101;
// Atoms from GlobalAddAtomW start here; hot key identifiers below it belong to applications.
constexpr int kAtomBase = 0xC000;

}  // namespace

CBrowserWnd::CBrowserWnd()
    : m_hOwner(nullptr),
      m_pHandler(nullptr),
      m_bAllowFullScreen(false),
      m_nHotKeyId(0),
      m_bFullScreen(false),
      m_pBrowserUI(nullptr) {}

LPCTSTR CBrowserWnd::GetWindowClassName() const { return L"ZQGame_BrowserWnd"; }

void CBrowserWnd::OnFinalMessage(HWND hWnd) {
  WindowImplBase::OnFinalMessage(hWnd);
  delete this;
}

CBrowserWnd::~CBrowserWnd() {
  RemoveDialogHook();
  m_strUrl.Empty();
}

void CBrowserWnd::Init(HWND hOwner, LPCTSTR pstrUrl, ICefBrowserHandler* pEventReceiver, bool bAllowFullScreen) {
  m_hOwner = hOwner;
  m_strUrl = pstrUrl != nullptr ? pstrUrl : L"";
  m_pHandler = pEventReceiver;
  m_bAllowFullScreen = bAllowFullScreen;
}

void CBrowserWnd::InitWindow() {
  SetIcon(kIconResource);
  if (m_bAllowFullScreen) {
    // F11 is system-wide on purpose: it must work while the game's page has the focus, which
    // is another window of the browser's.
    const ATOM atom = GlobalAddAtomW(L"ZQGame_HotKey");
    m_nHotKeyId = static_cast<int>(atom) - kAtomBase;
    RegisterHotKey(m_hWnd, m_nHotKeyId, 0, VK_F11);
  }
  CControlUI* pControl = m_pm.FindControl(L"cefbrowser");
  m_pBrowserUI = pControl != nullptr ? static_cast<CCefBrowserUI*>(pControl->GetInterface(L"CefBrowser")) : nullptr;
  if (m_pHandler == nullptr) m_pHandler = this;
  if (m_pBrowserUI != nullptr) {
    m_pBrowserUI->SetUrl(m_strUrl);
    m_pBrowserUI->CreateBrowser(m_pHandler);
  }
  InstallDialogHook();
}

CDuiString CBrowserWnd::GetSkinFile() { return CDuiString(L"browser.xml"); }

LRESULT CBrowserWnd::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT CBrowserWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  if (m_bAllowFullScreen) UnregisterHotKey(m_hWnd, m_nHotKeyId);
  CloseBrowser();
  return 0;
}

LRESULT CBrowserWnd::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // The owner's container decides the size; the skin's limits must not fight it.
  bHandled = TRUE;
  return 0;
}

LRESULT CBrowserWnd::OnSysCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  // The host window goes with its owner, never on its own.
  bHandled = wParam == SC_CLOSE ? TRUE : FALSE;
  return 0;
}

LRESULT CBrowserWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  if (uMsg == WM_HOTKEY) SetFullScreen(!m_bFullScreen);
  return 0;
}

CControlUI* CBrowserWnd::CreateControl(LPCTSTR pstrClass) {
  if (pstrClass != nullptr && _wcsicmp(pstrClass, L"CefBrowser") == 0) return new CCefBrowserUI();
  return nullptr;
}

void CBrowserWnd::Reload(bool bIgnoreCache) {
  if (m_pBrowserUI == nullptr) return;
  if (bIgnoreCache) {
    m_pBrowserUI->ReloadIgnoreCache();
  } else {
    m_pBrowserUI->Reload();
  }
}

void CBrowserWnd::Show() { ::ShowWindow(m_hWnd, SW_SHOW); }

void CBrowserWnd::Hide() { ::ShowWindow(m_hWnd, SW_HIDE); }

void CBrowserWnd::CloseBrowser() {
  if (m_pBrowserUI == nullptr) return;
  m_pBrowserUI->Close();
  m_pBrowserUI = nullptr;
}
