#include "ui/MainWnd.h"

#include "app/ClientContext.h"
#include "app/PeriodSetting.h"
#include "bridge/BrowserWnd.h"
#include "kit/UIControl.h"
#include "net/Heartbeat.h"
#include "ui/CredentialedLink.h"
#include "ui/QuitQuestion.h"
#include "ui/SkinControls.h"
#include "ui/WndUI.h"
#include "win32/kernel.h"
#include "win32/strings.h"
#include "win32/user.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::TNotifyUI;

BYTE g_bMainVisible = 1;

namespace {

constexpr wchar_t kProductName[] = L"苍岚剑途";
constexpr UINT kIconResource = 101;
// The tray menu opens a little above the pointer, so its one item is not under the click.
constexpr int kTrayMenuLift = 20;

bool Is(LPCTSTR a, LPCTSTR b) { return _wcsicmp(a, b) == 0; }

}  // namespace

UINT MainTimerPeriodMs() { return PeriodSettingMs("ZQGAME_TIMER_MS", kMainTimerDefaultMs); }

CMainWnd::CMainWnd() : m_pBrowserWnd(nullptr), m_pWndUI(nullptr) {}

CMainWnd::~CMainWnd() { m_trayIcon.DeleteTrayIcon(); }

LPCTSTR CMainWnd::GetWindowClassName() const { return kMainWndClassName; }

void CMainWnd::OnFinalMessage(HWND hWnd) {
  WindowImplBase::OnFinalMessage(hWnd);
  delete this;
}

CDuiString CMainWnd::GetSkinFile() { return L"main.xml"; }

CControlUI* CMainWnd::CreateControl(LPCTSTR pstrClass) { return CreateSkinControl(pstrClass); }

void CMainWnd::InitWindow() {
  SetIcon(kIconResource);
  // Taken by another program, the key is simply not there: the hide button and the tray
  // still hide the window.
  RegisterHotKey(m_hWnd, kBossKeyId, MOD_ALT, 'Q');
  m_trayIcon.CreateTrayIcon(m_hWnd, kIconResource, kProductName, kMainTrayMessage);

  CClientContext& context = *CClientContext::Instance();
  m_pBrowserWnd = new CBrowserWnd();
  const CDuiString strPlayUrl = context.m_strPlayUrl;
  m_pBrowserWnd->Init(m_hWnd, strPlayUrl, this, true);
  // The host window is a child: it dies with this window and frees itself.
  m_pBrowserWnd->Create(m_hWnd, L"苍岚剑途完整版", WS_CHILD | WS_VISIBLE, WS_EX_TOOLWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  m_pWndUI = static_cast<CWndUI*>(m_pm.FindControl(L"browserwnd"));
  if (m_pWndUI != nullptr) m_pWndUI->Attach(m_pBrowserWnd->GetHWND());

  SetTimer(m_hWnd, kMainTimerId, MainTimerPeriodMs(), nullptr);
}

void CMainWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == L"click") {
    OnClick(msg);
  } else if (msg.sType == L"return") {
    OnReturn(msg);
  }
}

void CMainWnd::OnReturn(TNotifyUI& msg) {
  if (msg.pSender == nullptr) return;
  CDuiString strName = msg.pSender->GetName();
  strName.MakeLower();
}

void CMainWnd::OnClick(TNotifyUI& msg) {
  if (msg.pSender == nullptr) return;
  CDuiString strName = msg.pSender->GetName();
  strName.MakeLower();
  CClientContext& context = *CClientContext::Instance();
  if (Is(strName, L"closebtn")) {
    Close(0);
  } else if (Is(strName, L"minbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (Is(strName, L"maxbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (Is(strName, L"restorebtn")) {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  } else if (Is(strName, L"hidebtn")) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    g_bMainVisible = 0;
  } else if (Is(strName, L"menubtn")) {
    ShowSettingsMenu();
  } else if (Is(strName, L"homebtn")) {
    const CDuiString strHome = context.m_strHomeUrl;
    OpenCredentialedLink(context, strHome, false);
  } else if (Is(strName, L"paybtn")) {
    const CDuiString strPay = context.m_strPayUrl;
    OpenCredentialedLink(context, strPay, true);
  } else if (Is(strName, L"bbsbtn")) {
    const CDuiString strForum = context.m_strForumUrl;
    OpenCredentialedLink(context, strForum, false);
  }
}

void CMainWnd::ShowSettingsMenu() {
  CControlUI* pButton = m_pm.FindControl(L"menubtn");
  if (pButton == nullptr) return;
  HMENU hMenu = CreatePopupMenu();
  if (hMenu == nullptr) return;
  AppendMenuW(hMenu, MF_STRING, kMainMenuRefresh, L"刷新");
  AppendMenuW(hMenu, MF_STRING, kMainMenuClean, L"清理");
  AppendMenuW(hMenu, MF_STRING, kMainMenuFullScreen, L"全屏（F11）");
  const RECT rc = pButton->GetPos();
  POINT pt{rc.left, rc.bottom};
  ClientToScreen(m_hWnd, &pt);
  // The choice comes back as WM_COMMAND.
  TrackPopupMenu(hMenu, TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
  DestroyMenu(hMenu);
}

void CMainWnd::ShowTrayMenu() {
  HMENU hMenu = CreatePopupMenu();
  if (hMenu == nullptr) return;
  AppendMenuW(hMenu, MF_STRING, kMainTrayMenuQuit, L"退出");
  POINT pt{0, 0};
  GetCursorPos(&pt);
  pt.y -= kTrayMenuLift;
  TrackPopupMenu(hMenu, TPM_RIGHTBUTTON, pt.x, pt.y, 0, m_hWnd, nullptr);
  DestroyMenu(hMenu);
}

void CMainWnd::AskCacheClean() {
  if (MessageBoxW(m_hWnd, L"是否清理游戏缓存？", kProductName, MB_YESNO) != IDYES) return;
  // The cache is in use now; the next start empties it (ClearCache in Config.ini).
  const CDuiString strConfig = CClientContext::Instance()->m_strConfigPath;
  WritePrivateProfileStringW(L"Common", L"ClearCache", L"1", strConfig);
  MessageBoxW(nullptr, L"已执行清理过程,如有异常，请重新登录微端再试！", L"", MB_OK);
}

void CMainWnd::OnTimerTick() {
  g_nTimerTicks += 1;
  if (CControlUI* pTitle = m_pm.FindControl(L"title")) {
    CDuiString strText;
    strText.Format(L"%s ", m_strTitle.GetData());
    pTitle->SetText(strText);
  }
  // Never waits for the network: the request runs on the heartbeat's own worker.
  HeartbeatStep(*CClientContext::Instance(), g_nTimerTicks);
}

void CMainWnd::OnBossKey() {
  if (g_bMainVisible != 0) {
    if (m_pBrowserWnd != nullptr) m_pBrowserWnd->Hide();
    ::ShowWindow(m_hWnd, SW_HIDE);
    g_bMainVisible = 0;
  } else {
    if (m_pBrowserWnd != nullptr) m_pBrowserWnd->Show();
    ::ShowWindow(m_hWnd, SW_SHOW);
    g_bMainVisible = 1;
  }
}

void CMainWnd::OnTrayClick() {
  const bool bWasVisible = IsWindowVisible(m_hWnd) != FALSE;
  ::ShowWindow(m_hWnd, bWasVisible ? SW_HIDE : SW_SHOW);
  if (bWasVisible && IsIconic(m_hWnd)) ::ShowWindow(m_hWnd, SW_RESTORE);
}

void CMainWnd::SetButtonVisible(LPCTSTR pstrName, bool bVisible) {
  if (CControlUI* pButton = m_pm.FindControl(pstrName)) pButton->SetVisible(bVisible);
}

LRESULT CMainWnd::OnSize(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  const bool bMaximized = wParam == SIZE_MAXIMIZED;
  SetButtonVisible(L"maxbtn", !bMaximized);
  SetButtonVisible(L"restorebtn", bMaximized);
  bHandled = FALSE;
  return 0;
}

LRESULT CMainWnd::OnSysCommand(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    Close(0);
    bHandled = TRUE;
    return 0;
  }
  bHandled = FALSE;
  return 0;
}

LRESULT CMainWnd::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = TRUE;
  if (!AskToQuit(m_hWnd, m_bAskingClose)) return 0;
  // Yes: the window is destroyed, and the login window comes back and reloads its page.
  bHandled = FALSE;
  HWND hLogin = CClientContext::Instance()->m_hMainWnd;
  ::PostMessageW(hLogin, kLoginReturnMessage, 0, 0);
  ::ShowWindow(hLogin, SW_SHOW);
  return 0;
}

LRESULT CMainWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT CMainWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  switch (uMsg) {
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
      if (m_pWndUI != nullptr) m_pWndUI->SyncWindowPos();
      break;
    case WM_COMMAND:
      // The whole wParam: a menu item's id with a notification code is another command.
      if (wParam == kMainMenuRefresh) {
        if (m_pBrowserWnd != nullptr) m_pBrowserWnd->Reload(true);
      } else if (wParam == kMainMenuClean) {
        AskCacheClean();
      } else if (wParam == kMainMenuFullScreen) {
        if (m_pBrowserWnd != nullptr) m_pBrowserWnd->SetFullScreen(true);
      } else if (wParam == kMainTrayMenuQuit) {
        Close(0);
      }
      break;
    case WM_TIMER:
      if (wParam == kMainTimerId) OnTimerTick();
      break;
    case WM_HOTKEY:
      OnBossKey();
      break;
    case kMainTrayMessage:
      if (lParam == WM_LBUTTONUP) {
        OnTrayClick();
      } else if (lParam == WM_RBUTTONUP) {
        ShowTrayMenu();
      }
      break;
    default:
      break;
  }
  return 0;
}
