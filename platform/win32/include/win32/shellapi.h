// The shell32 subset: opening a document or address with the desktop's handler, and the
// notification-area (tray) icon.
#pragma once

#include "win32/types.h"
#include "win32/user.h"

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// lpOperation NULL, "open" or "explore"; lpFile an address with a scheme ("https://...",
// "mailto:...") or a path. The desktop's default handler is started asynchronously with the
// address as its one argument (never through a shell). Returns a value above 32 when a handler
// was started, SE_ERR_NOASSOC when none is registered, SE_ERR_FNF for a missing file. The
// parameters and folder are not supported and must be NULL.
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, INT nShowCmd);

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
#define NIF_STATE 0x00000008
#define NIF_INFO 0x00000010

struct NOTIFYICONDATAW {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  WCHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  WCHAR szInfo[256];
  UINT uTimeout;
  WCHAR szInfoTitle[64];
  DWORD dwInfoFlags;
};
typedef NOTIFYICONDATAW* PNOTIFYICONDATAW;

// Icons are told apart by (hWnd, uID). A button released over the icon is sent to hWnd as
// uCallbackMessage with wParam uID and lParam WM_LBUTTONUP or WM_RBUTTONUP (WM_LBUTTONDOWN and
// WM_RBUTTONDOWN on the press). The icon shows only while a tray host runs on the display.
BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData);
