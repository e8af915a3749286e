// The built-in control classes "Static" (a text) and "Button" (a push button) over GtkLabel
// and GtkButton. They are layer windows like any other, so that FindWindowExW, GetClassNameW
// and SetWindowTextW work on them; their text is shown by the GTK widget that fills them.
#include "WindowArea.h"
#include "WindowImpl.h"

namespace {

constexpr DWORD kDefPushButton = 0x00000001L;  // BS_DEFPUSHBUTTON
const char kControlKey[] = "zq-win32-control";

GtkWidget* ControlWidget(HWND hWnd) {
  return hWnd->area ? static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(hWnd->area), kControlKey))
                    : nullptr;
}

// Windows marks an access key with '&' ("&Yes"); GTK with '_'.
std::string WithMnemonic(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'_') {
      out += L"__";
    } else if (text[i] == L'&' && i + 1 < text.size() && text[i + 1] == L'&') {
      out += L'&';
      ++i;
    } else if (text[i] == L'&') {
      out += L'_';
    } else {
      out += text[i];
    }
  }
  return Win32Utf8(out);
}

void Adopt(HWND hWnd, GtkWidget* pWidget) {
  g_object_set_data(G_OBJECT(hWnd->area), kControlKey, pWidget);
  Win32AreaSetFill(hWnd->area, pWidget);
}

LRESULT StaticProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE: {
      GtkWidget* pLabel = gtk_label_new(Win32Utf8(hWnd->text).c_str());
      gtk_label_set_line_wrap(GTK_LABEL(pLabel), TRUE);
      gtk_label_set_xalign(GTK_LABEL(pLabel), 0.0f);
      gtk_label_set_yalign(GTK_LABEL(pLabel), 0.0f);
      Adopt(hWnd, pLabel);
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcW(hWnd, uMsg, wParam, lParam);
      if (GtkWidget* pLabel = ControlWidget(hWnd))
        gtk_label_set_text(GTK_LABEL(pLabel), Win32Utf8(hWnd->text).c_str());
      return result;
    }
    default:
      return DefWindowProcW(hWnd, uMsg, wParam, lParam);
  }
}

void OnClicked(GtkButton*, gpointer pData) {
  auto hWnd = static_cast<HWND>(pData);
  if (!IsWindow(hWnd) || !hWnd->parent) return;
  SendMessageW(hWnd->parent, WM_COMMAND, MAKEWPARAM(hWnd->id, BN_CLICKED),
               reinterpret_cast<LPARAM>(hWnd));
}

LRESULT ButtonProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE: {
      GtkWidget* pButton = gtk_button_new_with_mnemonic(WithMnemonic(hWnd->text).c_str());
      g_signal_connect(pButton, "clicked", G_CALLBACK(OnClicked), hWnd);
      Adopt(hWnd, pButton);
      if (hWnd->style & kDefPushButton) gtk_widget_set_can_default(pButton, TRUE);
      return 0;
    }
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcW(hWnd, uMsg, wParam, lParam);
      if (GtkWidget* pButton = ControlWidget(hWnd))
        gtk_button_set_label(GTK_BUTTON(pButton), WithMnemonic(hWnd->text).c_str());
      return result;
    }
    case WM_SETFOCUS:
      // The keyboard belongs to the GtkButton, so that Return and Space press it.
      if (GtkWidget* pButton = ControlWidget(hWnd)) gtk_widget_grab_focus(pButton);
      return 0;
    case WM_DESTROY:
      if (GtkWidget* pButton = ControlWidget(hWnd))
        g_signal_handlers_disconnect_by_func(pButton, reinterpret_cast<gpointer>(OnClicked), hWnd);
      return 0;
    default:
      return DefWindowProcW(hWnd, uMsg, wParam, lParam);
  }
}

void Register(LPCWSTR pszName, WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = pszName;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassExW(&wc);  // a program's own class of that name, registered first, stays
}

}  // namespace

void Win32RegisterControlClasses() {
  Register(L"Static", StaticProc);
  Register(L"Button", ButtonProc);
}
