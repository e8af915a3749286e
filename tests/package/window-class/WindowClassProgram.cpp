// A stand-in for the client built under the client's file name, ZQGame: it opens top-level
// windows of the login and main windows' classes through the Win32 layer and runs the
// message loop until it is ended, so that a test can read their WM_CLASS however the program
// was started.
#include <initializer_list>

#include "win32/user.h"
#include "win32/winmain.h"

int wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/, int /*nShowCmd*/) {
  int nOffset = 0;
  for (LPCWSTR pszClass : {L"ZQGame_LoginWnd", L"ZQGame_MainWnd"}) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = hInstance;
    wc.lpszClassName = pszClass;
    if (!RegisterClassExW(&wc)) return 1;
    if (!CreateWindowExW(0, pszClass, pszClass, WS_POPUP | WS_VISIBLE, nOffset, 0, 120, 80, nullptr,
                         nullptr, hInstance, nullptr))
      return 1;
    nOffset += 200;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
