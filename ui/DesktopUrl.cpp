#include "ui/DesktopUrl.h"

#include "app/UrlHost.h"
#include "win32/shellapi.h"

bool IsWebUrl(LPCTSTR pszUrl) {
  if (!pszUrl) return false;
  // A control character (a line break, a NUL-like separator) may end the address early for
  // some handler along the way, so the desktop would open something else than was checked.
  // Blanks stay: the address reaches the handler as one argument, and the browser there
  // escapes them.
  for (LPCTSTR p = pszUrl; *p; ++p) {
    if (*p < L' ' || *p == 0x7F) return false;
  }
  // http or https with a host, read as UrlHost reads the frames' addresses: "http:",
  // "http://", "http://:80/" and "http://user@/" name none.
  return !UrlHost(pszUrl).IsEmpty();
}

bool OpenWebUrl(LPCTSTR pszUrl) {
  if (!IsWebUrl(pszUrl)) return false;
  HINSTANCE hResult = ShellExecuteW(nullptr, L"open", pszUrl, nullptr, nullptr, SW_SHOW);
  return reinterpret_cast<INT_PTR>(hResult) > 32;
}
