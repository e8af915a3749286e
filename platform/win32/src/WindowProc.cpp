// The default window procedure and the per-window values (window longs, text, class name).
#include <cstring>

#include "WindowImpl.h"
#include "win32/WindowGlue.h"
#include "win32/kernel.h"

namespace {

// cchMax counts the terminator: with the text "window" and cchMax 4, three characters are copied,
// the fourth place gets the null and 3 is returned. A longer text is cut without an error.
LRESULT CopyText(HWND hWnd, WPARAM cchMax, LPWSTR pszBuffer) {
  if (!pszBuffer || cchMax == 0) return 0;
  size_t n = std::min<size_t>(hWnd->text.size(), cchMax - 1);
  std::memcpy(pszBuffer, hWnd->text.data(), n * sizeof(WCHAR));
  pszBuffer[n] = L'\0';
  return static_cast<LRESULT>(n);
}

LRESULT SetIcon(HWND hWnd, WPARAM wParam, HICON hIcon) {
  // Only ICON_SMALL picks the small slot; any other wParam lands in the big one. The replaced
  // handle goes back to the sender and is not destroyed here.
  HICON& slot = wParam == ICON_SMALL ? hWnd->iconSmall : hWnd->iconBig;
  HICON hOld = slot;
  slot = hIcon;
  Win32UpdateIcon(hWnd);
  return reinterpret_cast<LRESULT>(hOld);
}

void ApplyIconLater(HWND hWnd) {
  // Checked again because the icon may have been applied between the scheduling and this call.
  if (hWnd->iconPending) Win32UpdateIcon(hWnd);
}

// Splits one position change into WM_MOVE and WM_SIZE, leaving out what the flags say did not
// change. A null pPos reports both. Positions are within the parent for a child and on the screen
// for a top-level.
void ReportMoveAndSize(HWND hWnd, const WINDOWPOS* pPos) {
  RECT rcClient;
  GetClientRect(hWnd, &rcClient);
  POINT origin{0, 0};
  if (hWnd->parent) {
    origin = POINT{hWnd->rect.left, hWnd->rect.top};
  } else {
    ClientToScreen(hWnd, &origin);
  }
  if (!pPos || !(pPos->flags & SWP_NOMOVE))
    SendMessageW(hWnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if (pPos && (pPos->flags & SWP_NOSIZE)) return;
  UINT type = hWnd->minimized ? SIZE_MINIMIZED : hWnd->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
  LPARAM size = hWnd->minimized ? 0 : MAKELPARAM(rcClient.right, rcClient.bottom);
  SendMessageW(hWnd, WM_SIZE, type, size);
}

// The resize cursor over a border a program's hit test names.
LPCWSTR EdgeCursor(short hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return nullptr;
  }
}

bool ValidIndex(HWND hWnd, int nIndex, size_t cb) {
  // The whole value has to fit: with 16 extra bytes, an 8-byte value is accepted at index 8 (8 + 8
  // = 16) and refused at 9. The sign is tested first, because a negative index cast to size_t
  // would become huge and could wrap round in the sum.
  if (nIndex >= 0 && static_cast<size_t>(nIndex) + cb <= hWnd->extra.size()) return true;
  SetLastError(1413L);  // ERROR_INVALID_INDEX
  return false;
}

}  // namespace

void Win32UpdateIcon(HWND hWnd) {
  if (!hWnd->window) return;
  if (!gtk_widget_get_realized(hWnd->window)) {
    // Setting an icon on the X window makes the first cairo surface of the process, whose
    // set-up would hold up the window's first appearance by 10-15 ms; the desktop gets the
    // icon right after the window's first paint instead.
    hWnd->iconPending = true;
    return;
  }
  if (hWnd->iconPending && !gtk_widget_get_mapped(hWnd->window)) return;  // at the map
  hWnd->iconPending = false;
  // The big icon is the one a desktop shows; the small one stands in when there is no big,
  // and the class's icons when the window has neither.
  HICON hShown = hWnd->iconBig ? hWnd->iconBig : hWnd->iconSmall;
  if (!hShown && hWnd->pClass) hShown = hWnd->pClass->hIcon ? hWnd->pClass->hIcon : hWnd->pClass->hIconSm;
  gtk_window_set_icon(GTK_WINDOW(hWnd->window), Win32IconPixbuf(hShown));
}

void Win32IconShown(HWND hWnd) {
  if (hWnd->iconPending) Win32WindowCallLater(hWnd, 0, ApplyIconLater);
}

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!Win32CheckWindow(hWnd)) return 0;
  switch (Msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are not part of the command: 0xF032 is treated as 0xF030, SC_MAXIMIZE.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          // Goes through WM_CLOSE rather than DestroyWindow, so the program's own procedure can
          // refuse to close.
          SendMessageW(hWnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hWnd, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hWnd, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hWnd, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_SETTEXT:
      // The stored text is what WM_GETTEXT, WM_GETTEXTLENGTH and FindWindowExW read; a window
      // without a GtkWindow keeps it with no title to show.
      hWnd->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      if (hWnd->window)
        gtk_window_set_title(GTK_WINDOW(hWnd->window), Win32Utf8(hWnd->text).c_str());
      return TRUE;
    case WM_GETTEXT:
      return CopyText(hWnd, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(hWnd->text.size());
    case WM_WINDOWPOSCHANGED:
      ReportMoveAndSize(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_SETCURSOR:
      // The parent decides first, so that a frame can keep its resize cursors over children.
      if (hWnd->parent && SendMessageW(hWnd->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      // Reached when no parent answered TRUE. The class cursor applies to the client area only;
      // the border codes get a resize cursor below.
      if (LOWORD(lParam) == HTCLIENT && hWnd->pClass->hCursor) {
        SetCursor(hWnd->pClass->hCursor);
        return TRUE;
      }
      // Back to short because hit codes can be negative: HTTRANSPARENT, -1, arrives in the low
      // word as 65535.
      if (LPCWSTR pszEdge = EdgeCursor(static_cast<short>(LOWORD(lParam)))) {
        SetCursor(LoadCursorW(nullptr, pszEdge));
        return TRUE;
      }
      return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The pair is not empty work: inside a draw BeginPaint sends WM_ERASEBKGND, so a window that
      // only handles erasing still gets its background.
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Zero means nothing was erased, and BeginPaint turns it into fErase TRUE.
      return 0;
    case WM_SETICON:
      return SetIcon(hWnd, wParam, reinterpret_cast<HICON>(lParam));
    default:
      return 0;
  }
}

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
  if (!Win32CheckWindow(hWnd)) return 0;
  switch (nIndex) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(hWnd->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(hWnd->hInstance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(hWnd->parent ? hWnd->parent : hWnd->owner);
    case GWLP_ID:
      return hWnd->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(hWnd->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(hWnd->exStyle));
    case GWLP_USERDATA:
      return hWnd->userData;
    default: {
      // Copied bytewise because nIndex need not be aligned for a LONG_PTR; a refused index reads
      // as 0.
      LONG_PTR value = 0;
      if (ValidIndex(hWnd, nIndex, sizeof value))
        std::memcpy(&value, hWnd->extra.data() + nIndex, sizeof value);
      return value;
    }
  }
}

LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  if (!Win32CheckWindow(hWnd)) return 0;
  LONG_PTR old = GetWindowLongPtrW(hWnd, nIndex);
  switch (nIndex) {
    case GWLP_WNDPROC:
      if (!dwNewLong) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      hWnd->proc = reinterpret_cast<WNDPROC>(dwNewLong);
      break;
    case GWLP_HINSTANCE:
      hWnd->hInstance = reinterpret_cast<HINSTANCE>(dwNewLong);
      break;
    case GWLP_HWNDPARENT:
      if (!hWnd->parent) {
        HWND hOwner = reinterpret_cast<HWND>(dwNewLong);
        // The owner is widened to its top-level, because only a GtkWindow can be transient for
        // another. An invalid or null handle clears the owner. A child skips all this.
        hWnd->owner = IsWindow(hOwner) ? Win32TopLevelOf(hOwner) : nullptr;
        if (hWnd->window)
          gtk_window_set_transient_for(GTK_WINDOW(hWnd->window),
                                       hWnd->owner ? GTK_WINDOW(hWnd->owner->window) : nullptr);
      }
      break;
    case GWLP_ID:
      hWnd->id = dwNewLong;
      break;
    case GWL_STYLE:
      // Visibility is ShowWindow's business; the bit keeps telling the truth.
      hWnd->style = (static_cast<DWORD>(dwNewLong) & ~WS_VISIBLE) | (hWnd->style & WS_VISIBLE);
      Win32ApplyStyle(hWnd, false);
      break;
    case GWL_EXSTYLE:
      hWnd->exStyle = static_cast<DWORD>(dwNewLong);
      Win32ApplyStyle(hWnd, false);
      break;
    case GWLP_USERDATA:
      hWnd->userData = dwNewLong;
      break;
    default:
      // GetWindowLongPtrW has already answered a bad index with 0, but that cannot be told from a
      // stored 0, so the index is checked again before writing.
      if (!ValidIndex(hWnd, nIndex, sizeof dwNewLong)) return 0;
      std::memcpy(hWnd->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
      break;
  }
  // A previous value of 0 looks like failure; the cleared error code tells the caller it is not.
  SetLastError(ERROR_SUCCESS);
  return old;
}

LONG GetWindowLongW(HWND hWnd, int nIndex) {
  // Non-negative indexes address the extra bytes and take a LONG's width. Going through
  // GetWindowLongPtrW would demand room for a LONG_PTR and could refuse the last slot.
  if (nIndex >= 0) {
    if (!Win32CheckWindow(hWnd) || !ValidIndex(hWnd, nIndex, sizeof(LONG))) return 0;
    LONG value;
    std::memcpy(&value, hWnd->extra.data() + nIndex, sizeof value);
    return value;
  }
  return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex));
}

LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
  if (nIndex >= 0) {
    if (!Win32CheckWindow(hWnd) || !ValidIndex(hWnd, nIndex, sizeof(LONG))) return 0;
    LONG old;
    std::memcpy(&old, hWnd->extra.data() + nIndex, sizeof old);
    std::memcpy(hWnd->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
    return old;
  }
  // Styles are 32-bit values; WS_POPUP must not turn into a sign-extended pointer-sized one.
  LONG_PTR value = (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE)
                       ? static_cast<LONG_PTR>(static_cast<DWORD>(dwNewLong))
                       : static_cast<LONG_PTR>(dwNewLong);
  return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, value));
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  if (!Win32CheckWindow(hWnd)) return FALSE;
  // Sent as a message so that a procedure that handles WM_SETTEXT itself sees the change; null
  // becomes an empty text.
  return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : L""))
             ? TRUE
             : FALSE;
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  // Terminated first, so a bad window handle leaves the caller an empty string rather than old
  // contents.
  if (lpString && nMaxCount > 0) lpString[0] = L'\0';
  if (!Win32CheckWindow(hWnd) || !lpString || nMaxCount <= 0) return 0;
  return static_cast<int>(SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                       reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthW(HWND hWnd) {
  if (!Win32CheckWindow(hWnd)) return 0;
  return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  if (!Win32CheckWindow(hWnd) || !lpClassName || nMaxCount <= 0) return 0;
  const std::wstring& name = hWnd->pClass->name;
  size_t n = std::min<size_t>(name.size(), static_cast<size_t>(nMaxCount - 1));
  std::memcpy(lpClassName, name.data(), n * sizeof(WCHAR));
  lpClassName[n] = L'\0';
  return static_cast<int>(n);
}

int GetDlgCtrlID(HWND hWnd) {
  if (!Win32CheckWindow(hWnd)) return 0;
  return hWnd->parent ? static_cast<int>(hWnd->id) : 0;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (!Win32CheckWindow(hDlg)) return nullptr;
  // Looks at direct children only; with duplicate ids the earliest in the list wins.
  for (HWND hChild : hDlg->children) {
    if (hChild->id == nIDDlgItem) return hChild;
  }
  SetLastError(1421L);  // ERROR_CONTROL_ID_NOT_FOUND
  return nullptr;
}
