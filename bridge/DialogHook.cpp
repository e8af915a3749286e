#include "bridge/DialogHook.h"

#include <cwchar>

#include "win32/kernel.h"
#include "win32/strings.h"
#include "win32/user.h"

HHOOK g_hDialogHook = nullptr;

namespace {

constexpr int kTextChars = 260;

// The first direct child of hParent of that class with exactly that text gets the new text.
void ReplaceChildText(HWND hParent, LPCWSTR pszClass, LPCWSTR pszText, LPCWSTR pszNewText) {
  HWND hChild = FindWindowExW(hParent, nullptr, pszClass, pszText);
  if (hChild != nullptr) SetWindowTextW(hChild, pszNewText);
}

// The runtime's confirmation dialog, in English, shown to a Chinese-speaking player: its
// title, its leave-or-reload question and its two buttons. A page's own question stays.
void RetitleScriptDialog(HWND hWnd) {
  wchar_t szClass[kTextChars] = {};
  if (GetClassNameW(hWnd, szClass, kTextChars) == 0 || szClass[0] == L'\0') return;
  wchar_t szText[kTextChars] = {};
  GetWindowTextW(hWnd, szText, kTextChars);
  if (lstrcmpiW(szClass, L"#32770") != 0 || std::wcsstr(szText, L"JavaScript Confirm") == nullptr) return;
  SetWindowTextW(hWnd, L"页面提示");
  ReplaceChildText(hWnd, L"Static", L"Is it OK to leave/reload this page?", L"确定要刷新或者离开当前页面吗？");
  ReplaceChildText(hWnd, L"Button", L"OK", L"确定");
  ReplaceChildText(hWnd, L"Button", L"Cancel", L"取消");
}

}  // namespace

LRESULT CALLBACK DialogHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
  // Activation and focus both: the dialog is met whichever of the two the system reports
  // first, and once retitled it no longer matches.
  if (nCode == HCBT_ACTIVATE || nCode == HCBT_SETFOCUS) RetitleScriptDialog(reinterpret_cast<HWND>(wParam));
  return CallNextHookEx(g_hDialogHook, nCode, wParam, lParam);
}

void InstallDialogHook() {
  g_hDialogHook = SetWindowsHookExW(WH_CBT, DialogHookProc, nullptr, GetCurrentThreadId());
}

void RemoveDialogHook() {
  if (g_hDialogHook == nullptr) return;
  UnhookWindowsHookEx(g_hDialogHook);
  g_hDialogHook = nullptr;
}
