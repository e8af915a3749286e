// MessageBoxW as a modal layer window of class "#32770": a "Static" child with the text and a
// "Button" child per answer. Hooks see it (HCBT_ACTIVATE) before it is shown and may change
// its texts, which is how programs translate the English button texts.
#include <algorithm>
#include <vector>

#include "WindowImpl.h"
#include "win32/kernel.h"

namespace {

constexpr int kStateSlot = 3 * sizeof(LONG_PTR);  // past the slots dialogs keep for themselves
constexpr int kClientWidth = 360;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 8;
constexpr int kTextId = 0xFFFF;  // the text's control id in Windows message boxes
constexpr DWORD kDefPushButton = 0x00000001L;

struct SBox {
  UINT uType = 0;
  int result = 0;
  bool bDone = false;
};

struct SAnswer {
  int id;
  LPCWSTR pszText;
};

std::vector<SAnswer> AnswersFor(UINT uType) {
  switch (uType & 0xF) {
    case MB_OKCANCEL: return {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, L"&Abort"}, {IDRETRY, L"&Retry"}, {IDIGNORE, L"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, L"&Yes"}, {IDNO, L"&No"}, {IDCANCEL, L"Cancel"}};
    case MB_YESNO: return {{IDYES, L"&Yes"}, {IDNO, L"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, L"&Retry"}, {IDCANCEL, L"Cancel"}};
    default: return {{IDOK, L"OK"}};
  }
}

// What closing the box answers: Cancel when there is one, OK for a lone OK; 0 when the box
// cannot be closed that way (Yes/No, Abort/Retry/Ignore), as on Windows.
int CloseAnswer(UINT uType) {
  switch (uType & 0xF) {
    case MB_OK: return IDOK;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return 0;
  }
}

SBox* BoxOf(HWND hWnd) { return reinterpret_cast<SBox*>(GetWindowLongPtrW(hWnd, kStateSlot)); }

void Finish(HWND hWnd, int result) {
  if (SBox* pBox = BoxOf(hWnd); pBox && result) {
    pBox->result = result;
    pBox->bDone = true;
  }
}

LRESULT DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= IDOK && LOWORD(wParam) <= IDNO)
        Finish(hWnd, LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      if (SBox* pBox = BoxOf(hWnd)) Finish(hWnd, CloseAnswer(pBox->uType));
      return 0;
    default:
      return DefWindowProcW(hWnd, uMsg, wParam, lParam);
  }
}

// Escape closes the box whichever button has the keyboard.
gboolean OnKey(GtkWidget*, GdkEventKey* pEvent, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (pEvent->keyval != GDK_KEY_Escape || !IsWindow(hWnd)) return FALSE;
  SendMessageW(hWnd, WM_CLOSE, 0, 0);
  return TRUE;
}

int TextHeight(HWND hText, int width) {
  GtkWidget* pArea = hText->area;
  GList* pChildren = gtk_container_get_children(GTK_CONTAINER(pArea));
  int height = 20;
  if (pChildren) {
    gint minimum = 0, natural = 0;
    gtk_widget_get_preferred_height_for_width(GTK_WIDGET(pChildren->data), width, &minimum, &natural);
    height = std::max(height, natural);
  }
  g_list_free(pChildren);
  return height;
}

POINT CentreFor(HWND hOwner, int width, int height) {
  RECT area;
  if (hOwner && IsWindowVisible(hOwner)) {
    GetWindowRect(hOwner, &area);
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  return POINT{area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2};
}

}  // namespace

void Win32RegisterDialogClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DialogProc;
  wc.cbWndExtra = 4 * sizeof(LONG_PTR);
  wc.lpszClassName = L"#32770";
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassExW(&wc);
}

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  if (!Win32ClaimWindowThread()) {
    SetLastError(ERROR_ZQ_WRONG_THREAD);
    return 0;
  }
  Win32EnsureBuiltinClasses();
  HWND hOwner = IsWindow(hWnd) ? Win32TopLevelOf(hWnd) : nullptr;
  DWORD exStyle = WS_EX_DLGMODALFRAME | ((uType & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0);
  HWND hBox = CreateWindowExW(exStyle, L"#32770", lpCaption ? lpCaption : L"Error",
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, kClientWidth, 120, hOwner,
                              nullptr, nullptr, nullptr);
  if (!hBox) return 0;
  SBox box;
  box.uType = uType;
  SetWindowLongPtrW(hBox, kStateSlot, reinterpret_cast<LONG_PTR>(&box));
  g_signal_connect(hBox->window, "key-press-event", G_CALLBACK(OnKey), hBox);
  gtk_window_set_modal(GTK_WINDOW(hBox->window), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(hBox->window), FALSE);

  int textWidth = kClientWidth - 2 * kMargin;
  HWND hText = CreateWindowExW(0, L"Static", lpText ? lpText : L"", WS_CHILD | WS_VISIBLE, kMargin,
                               kMargin, textWidth, 20, hBox,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), nullptr, nullptr);
  int textHeight = hText ? TextHeight(hText, textWidth) : 20;
  if (hText) MoveWindow(hText, kMargin, kMargin, textWidth, textHeight, FALSE);
  int clientHeight = kMargin + textHeight + kMargin + kButtonHeight + kMargin;

  std::vector<SAnswer> answers = AnswersFor(uType);
  size_t defaultIndex = std::min<size_t>((uType >> 8) & 0xF, answers.size() - 1);
  int x = kClientWidth - kMargin - static_cast<int>(answers.size()) * (kButtonWidth + kButtonGap) + kButtonGap;
  HWND hDefault = nullptr;
  for (size_t i = 0; i < answers.size(); ++i) {
    HWND hButton = CreateWindowExW(
        0, L"Button", answers[i].pszText,
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? kDefPushButton : 0), x,
        clientHeight - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, hBox,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(answers[i].id)), nullptr, nullptr);
    if (i == defaultIndex) hDefault = hButton;
    x += kButtonWidth + kButtonGap;
  }
  // The box is sized for its client area: it is not shown yet, so the frame is unknown and
  // the window manager adds it round this size.
  gtk_window_resize(GTK_WINDOW(hBox->window), kClientWidth, clientHeight);
  POINT at = CentreFor(hOwner, kClientWidth, clientHeight);
  gtk_window_move(GTK_WINDOW(hBox->window), at.x, at.y);
  hBox->bOuterPending = false;

  bool bOwnerWasEnabled = hOwner && IsWindowEnabled(hOwner);
  if (bOwnerWasEnabled) EnableWindow(hOwner, FALSE);
  ShowWindow(hBox, SW_SHOW);
  if (IsWindow(hDefault)) SetFocus(hDefault);
  bool bQuit = !Win32ModalLoop([&] { return box.bDone || !IsWindow(hBox); });
  int result = box.bDone ? box.result : CloseAnswer(uType);
  if (bQuit && !result) result = answers[defaultIndex].id;
  if (bOwnerWasEnabled && IsWindow(hOwner)) EnableWindow(hOwner, TRUE);
  if (IsWindow(hBox)) DestroyWindow(hBox);
  if (hOwner && IsWindow(hOwner) && hOwner->window && IsWindowVisible(hOwner))
    gtk_window_present(GTK_WINDOW(hOwner->window));
  return result;
}
