// The window class table. Classes are process-wide, as on Windows, and compared without
// regard to case. The built-in control classes the message box is made of are registered the
// first time a window is created, so that a caller's own "Button" class registered earlier wins.
#include <mutex>
#include <vector>

#include "win32/Utf8.h"
#include "WindowImpl.h"
#include "win32/kernel.h"
#include "win32/strings.h"

void Win32RegisterControlClasses();   // MessageBoxControls.cpp
void Win32RegisterDialogClass();      // MessageBox.cpp

namespace {

struct SClassTable {
  std::mutex mutex;
  std::vector<std::shared_ptr<SWindowClass>> classes;
  ATOM nextAtom = 0xC000;
};

SClassTable& Table() {
  static SClassTable* pTable = new SClassTable;
  return *pTable;
}

}  // namespace

std::string Win32Utf8(const std::wstring& text) { return Win32EncodeUtf8(text); }
std::wstring Win32Wide(const char* pszUtf8) { return Win32DecodeUtf8(pszUtf8 ? pszUtf8 : ""); }

std::shared_ptr<SWindowClass> Win32FindClass(LPCWSTR pszName) {
  if (!pszName) return nullptr;
  SClassTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (const auto& pClass : table.classes) {
    if (IS_INTRESOURCE(pszName) ? pClass->atom == reinterpret_cast<ULONG_PTR>(pszName)
                                : _wcsicmp(pClass->name.c_str(), pszName) == 0)
      return pClass;
  }
  return nullptr;
}

void Win32EnsureBuiltinClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    Win32RegisterControlClasses();
    Win32RegisterDialogClass();
  });
}

ATOM RegisterClassExW(const WNDCLASSEXW* lpwcx) {
  if (!lpwcx || lpwcx->cbSize != sizeof(WNDCLASSEXW) || !lpwcx->lpfnWndProc ||
      !lpwcx->lpszClassName || IS_INTRESOURCE(lpwcx->lpszClassName) ||
      !lpwcx->lpszClassName[0] || lpwcx->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (Win32FindClass(lpwcx->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto pClass = std::make_shared<SWindowClass>();
  pClass->name = lpwcx->lpszClassName;
  pClass->style = lpwcx->style;
  pClass->proc = lpwcx->lpfnWndProc;
  pClass->cbWndExtra = lpwcx->cbWndExtra;
  pClass->hInstance = lpwcx->hInstance;
  pClass->hIcon = lpwcx->hIcon;
  pClass->hIconSm = lpwcx->hIconSm;
  pClass->hCursor = lpwcx->hCursor;
  SClassTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  pClass->atom = table.nextAtom++;
  table.classes.push_back(pClass);
  return pClass->atom;
}

// Windows refuses while windows of the class exist; here they keep their own reference to the
// class, so unregistering only stops new windows from being made with it.
BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE) {
  std::shared_ptr<SWindowClass> pClass = Win32FindClass(lpClassName);
  if (!pClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  SClassTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::erase(table.classes, pClass);
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx) {
  Win32EnsureBuiltinClasses();
  std::shared_ptr<SWindowClass> pClass = Win32FindClass(lpszClass);
  if (!pClass || !lpwcx) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *lpwcx = WNDCLASSEXW{};
  lpwcx->cbSize = sizeof(WNDCLASSEXW);
  lpwcx->style = pClass->style;
  lpwcx->lpfnWndProc = pClass->proc;
  lpwcx->cbWndExtra = pClass->cbWndExtra;
  lpwcx->hInstance = pClass->hInstance;
  lpwcx->hIcon = pClass->hIcon;
  lpwcx->hIconSm = pClass->hIconSm;
  lpwcx->hCursor = pClass->hCursor;
  lpwcx->lpszClassName = pClass->name.c_str();
  return pClass->atom;
}
