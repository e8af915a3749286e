#include "ui/LoginWnd.h"

#include "app/BuiltinAddresses.h"
#include "app/ClientContext.h"
#include "bridge/BridgeProtocol.h"
#include "bridge/BrowserWnd.h"
#include "kit/UIControl.h"
#include "ui/CredentialedLink.h"
#include "ui/DesktopUrl.h"
#include "ui/GameFrame.h"
#include "ui/MainWnd.h"
#include "ui/QuitQuestion.h"
#include "ui/SkinControls.h"
#include "ui/WndUI.h"
#include "win32/kernel.h"
#include "win32/strings.h"
#include "win32/user.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

namespace {

constexpr wchar_t kProductName[] = L"苍岚剑途";
constexpr UINT kIconResource = 101;
// Posted at the first paint: the host window goes over "browserwnd" unseen (see OnLoadEnd).
constexpr UINT kPlacePageUnseenMessage = WM_APP + 1;

bool Is(LPCTSTR a, LPCTSTR b) { return _wcsicmp(a, b) == 0; }

CDuiString Wide(const CefString& str) { return CDuiString(str.ToWString().c_str()); }

}  // namespace

CLoginWnd::CLoginWnd() : m_pBrowserWnd(nullptr), m_pWndUI(nullptr) {}

CLoginWnd::~CLoginWnd() {
  if (m_pbDeleted != nullptr) *m_pbDeleted = true;
}

LPCTSTR CLoginWnd::GetWindowClassName() const { return L"ZQGame_LoginWnd"; }

LRESULT CLoginWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void CLoginWnd::OnFinalMessage(HWND hWnd) {
  WindowImplBase::OnFinalMessage(hWnd);
  delete this;
}

CDuiString CLoginWnd::GetSkinFile() { return L"login.xml"; }

CControlUI* CLoginWnd::CreateControl(LPCTSTR pstrClass) { return CreateSkinControl(pstrClass); }

void CLoginWnd::InitWindow() {
  SetIcon(kIconResource);
  CClientContext& context = *CClientContext::Instance();
  context.m_hMainWnd = m_hWnd;
  context.StartRemoteConfig();

  const CDuiString strLoginPage = BuiltinAddress(EBuiltinAddress::LoginPage);
  const CDuiString strGameName = context.m_strGameName;
  CDuiString strUrl;
  strUrl.Format(L"%s&filename=%s", strLoginPage.GetData(), strGameName.GetData());

  m_pBrowserWnd = new CBrowserWnd();
  m_pBrowserWnd->Init(m_hWnd, strUrl, this, false);
  // An owned popup, hidden until the first load end places it over "browserwnd"; it ends with
  // this window and frees itself.
  m_pBrowserWnd->Create(m_hWnd, kProductName, WS_POPUP, WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT);
  m_pWndUI = static_cast<CWndUI*>(m_pm.FindControl(L"browserwnd"));
}

void CLoginWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == L"click") OnClick(msg);
}

void CLoginWnd::OnClick(TNotifyUI& msg) {
  if (msg.pSender == nullptr) return;
  CDuiString strName = msg.pSender->GetName();
  strName.MakeLower();
  CClientContext& context = *CClientContext::Instance();
  if (Is(strName, L"closebtn") || Is(strName, L"frame_closebtn")) {
    // The close confirmation follows through OnClose.
    Close(0);
  } else if (Is(strName, L"minbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (Is(strName, L"frame_minbtn")) {
    context.ClearCache();
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (Is(strName, L"frame_homebtn")) {
    const CDuiString strHome = context.m_strHomeUrl;
    OpenCredentialedLink(context, strHome, false);
  } else if (Is(strName, L"frame_paybtn")) {
    const CDuiString strPay = context.m_strPayUrl;
    OpenCredentialedLink(context, strPay, true);
  } else if (Is(strName, L"frame_bbsbtn")) {
    const CDuiString strForum = context.m_strForumUrl;
    OpenCredentialedLink(context, strForum, false);
  } else if (Is(strName, L"frame_servicebtn")) {
    const CDuiString strService = context.m_strServiceUrl;
    OpenCredentialedLink(context, strService, false);
  }
}

LRESULT CLoginWnd::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  // Yes lets the window be destroyed, which ends the loop; no keeps it.
  bHandled = AskToQuit(m_hWnd, m_bAskingClose) ? FALSE : TRUE;
  return 0;
}

LRESULT CLoginWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  PostQuitMessage(0);
  bHandled = FALSE;
  return 0;
}

LRESULT CLoginWnd::OnSysCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    Close(0);
    bHandled = TRUE;
    return 0;
  }
  bHandled = FALSE;
  return 0;
}

LRESULT CLoginWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  if (uMsg == WM_SHOWWINDOW || uMsg == WM_WINDOWPOSCHANGED) {
    if (m_pWndUI != nullptr) m_pWndUI->SyncWindowPos();
  } else if (uMsg == WM_PAINT && !m_bPagePlaced) {
    // After the paint, not before: the window is on the screen then and the window manager
    // knows it, so the host window it owns goes above it, and the skin shows no later for it.
    m_bPagePlaced = true;
    PostMessage(kPlacePageUnseenMessage);
  } else if (uMsg == kPlacePageUnseenMessage) {
    // The page is drawn from here on but seen only from its first load end. A page loaded
    // already has its host window attached, and this does nothing.
    if (m_pWndUI != nullptr && m_pBrowserWnd != nullptr) m_pWndUI->AttachUnseen(m_pBrowserWnd->GetHWND());
  } else if (uMsg == kLoginReturnMessage) {
    if (m_pBrowserWnd != nullptr) m_pBrowserWnd->Reload(false);
  }
  return 0;
}

bool CLoginWnd::OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& target_url,
                              const CefString&, CefLifeSpanHandler::WindowOpenDisposition, bool,
                              const CefPopupFeatures&, CefWindowInfo&, CefRefPtr<CefClient>&,
                              CefBrowserSettings&, bool*) {
  const CDuiString strTarget = Wide(target_url);
  // The page chose the address: a local file or another program's scheme is not its to open.
  if (!IsWebUrl(strTarget)) {
    OutputDebugStringW(L"login window: a pop-up to an address that is not http or https was dropped\r\n");
    return true;
  }
  OpenWebUrl(strTarget);
  return true;
}

void CLoginWnd::OnAddressChange(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString&) {}

void CLoginWnd::OnTitleChange(CefRefPtr<CefBrowser>, const CefString&) {}

bool CLoginWnd::OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame>, CefRefPtr<CefRequest> request,
                               bool) {
  if (!browser || !request) return false;
  const CDuiString strUrl = Wide(request->GetURL());
  const CDuiString strPrefix = BuiltinAddress(EBuiltinAddress::PlayEntryPrefix);
  // Only at the start, letter case included: a page that merely mentions the play entry in
  // its address is no play entry.
  if (strPrefix.IsEmpty() || strUrl.Left(strPrefix.GetLength()) != strPrefix) return false;
  // Cancelled here, before anything is requested: the game runs in the main window only (a
  // second copy here would be a second session for the same player), and this browser keeps
  // the login page as it was.
  if (::FindWindowW(kMainWndClassName, nullptr) != nullptr) {
    // A login page that logs in by itself may reach the play entry again while the game is
    // open, shown or hidden by the boss key: the player's window stays as it is.
    OutputDebugStringW(L"login window: the play entry again while the main window is open; nothing more opens\r\n");
    return true;
  }
  CClientContext::Instance()->m_strPlayUrl = strUrl;
  SwitchToMainWindow();
  return true;
}

void CLoginWnd::OnLoadEnd(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int) {
  // The page is seen from its first load end on, over "browserwnd" wherever the window is.
  if (m_pWndUI != nullptr && m_pBrowserWnd != nullptr) m_pWndUI->Attach(m_pBrowserWnd->GetHWND());
}

bool CLoginWnd::OnProcessMessageReceived(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefProcessId,
                                         CefRefPtr<CefProcessMessage> message) {
  if (!IsBridgeMessage(message)) return false;
  CClientContext& context = *CClientContext::Instance();
  // "LoginSucc" sets the player's credentials, which every credentialed link then carries:
  // only the game's own frames may give it. Another frame's call was still answered
  // "ReceiveOk" by its page; nothing more happens. The line names the host only, never the
  // command's values.
  if (!AcceptsPageCommandsFrom(frame, context, L"login window")) return true;
  if (ParseBridgeCommand(message) == EBridgeCommand::LoginSucc) {
    context.m_strLoginArg1 = ReadBridgeEntry(message, 1);
    context.m_strUid = ReadBridgeEntry(message, 2);
    context.SetToken(ReadBridgeEntry(message, 3));
  }
  return true;
}

void CLoginWnd::SwitchToMainWindow() {
  // Through HandleCustomMessage this hides the popup host window too.
  ::ShowWindow(m_hWnd, SW_HIDE);
  auto* pMain = new CMainWnd();
  // A failed creation has already ended the window and, through OnFinalMessage, the object;
  // one that never reached WM_NCCREATE (no class) is still ours to free.
  // Either way the login window comes back, or the player would be left with no window.
  if (!pMain->RegisterWindowClass()) {
    delete pMain;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return;
  }
  HWND hMain = pMain->Create(nullptr, kProductName, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 0, 800, 572);
  if (hMain == nullptr) {
    OutputDebugStringW(L"login window: the main window could not be created\r\n");
    ::ShowWindow(m_hWnd, SW_SHOW);
    return;
  }
  pMain->CenterWindow();
  ::ShowWindow(hMain, SW_SHOWMAXIMIZED);
}
