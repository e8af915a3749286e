// Window life: the registry of live windows, CreateWindowExW and DestroyWindow.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "WindowArea.h"
#include "WindowImpl.h"
#include "win32/GtkGlue.h"
#include "win32/kernel.h"

namespace {

struct SRegistry {
  std::mutex mutex;
  std::unordered_map<HWND, std::shared_ptr<HWND__>> live;
  std::vector<HWND> topLevels;  // window thread only
};

SRegistry& Registry() {
  static SRegistry* pRegistry = new SRegistry;
  return *pRegistry;
}

std::atomic<DWORD> s_windowThread{0};

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
const char kHwndKey[] = "zq-win32-hwnd";

void Unregister(HWND hWnd) {
  SRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.live.erase(hWnd);
  std::erase(registry.topLevels, hWnd);
}

void DetachWidget(GtkWidget* pWidget, HWND hWnd) {
  if (!pWidget) return;
  g_signal_handlers_disconnect_matched(pWidget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, hWnd);
  g_object_set_data(G_OBJECT(pWidget), kHwndKey, nullptr);
}

void BuildWidgets(HWND hWnd, const CREATESTRUCTW& cs) {
  hWnd->area = Win32NewClientArea();
  g_object_set_data(G_OBJECT(hWnd->area), kHwndKey, hWnd);
  gtk_widget_set_can_focus(hWnd->area, TRUE);
  gtk_widget_add_events(hWnd->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                        GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK |
                                        GDK_SMOOTH_SCROLL_MASK | GDK_FOCUS_CHANGE_MASK |
                                        GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
  if (hWnd->style & WS_CHILD) {
    gtk_fixed_put(GTK_FIXED(hWnd->parent->area), hWnd->area, cs.x, cs.y);
    gtk_widget_set_size_request(hWnd->area, std::max(cs.cx, 0), std::max(cs.cy, 0));
    return;
  }
  hWnd->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_set_data(G_OBJECT(hWnd->window), kHwndKey, hWnd);
  gtk_container_add(GTK_CONTAINER(hWnd->window), hWnd->area);
  gtk_widget_show(hWnd->area);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  // The window manager, xdotool and the tests find windows by their class, so the instance
  // name is the window class's name.
  std::string instance = Win32Utf8(hWnd->pClass->name);
  gtk_window_set_wmclass(GTK_WINDOW(hWnd->window), instance.c_str(), gdk_get_program_class());
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_window_set_title(GTK_WINDOW(hWnd->window), Win32Utf8(hWnd->text).c_str());
  if (hWnd->owner && hWnd->owner->window)
    gtk_window_set_transient_for(GTK_WINDOW(hWnd->window), GTK_WINDOW(hWnd->owner->window));
  gtk_window_set_default_size(GTK_WINDOW(hWnd->window), std::max(cs.cx, 1), std::max(cs.cy, 1));
  if (cs.x != CW_USEDEFAULT) gtk_window_move(GTK_WINDOW(hWnd->window), cs.x, cs.y);
  if (hWnd->pClass->hIcon || hWnd->pClass->hIconSm) Win32UpdateIcon(hWnd);
}

void DestroyNow(HWND hWnd);

void DestroyOwned(HWND hOwner) {
  for (HWND hOwned : Win32TopLevelWindows()) {
    if (Win32HoldWindow(hOwned) && hOwned->owner == hOwner && !hOwned->destroying)
      DestroyNow(hOwned);
  }
}

void DestroyNow(HWND hWnd) {
  std::shared_ptr<HWND__> pHold = Win32HoldWindow(hWnd);
  if (!pHold || hWnd->destroying) return;
  hWnd->destroying = true;
  Win32CallCbtHook(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hWnd), 0);
  DestroyOwned(hWnd);
  if (hWnd->window) gtk_widget_hide(hWnd->window);
  Win32ForgetFocus(hWnd);
  Win32CallProc(hWnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children = hWnd->children;
  for (HWND hChild : children) DestroyNow(hChild);
  Win32KillWindowTimers(hWnd);
  Win32DropWindowLaterCalls(hWnd);
  Win32DropWindowHotKeys(hWnd);
  Win32DropWindowTrayIcons(hWnd);
  Win32CallProc(hWnd, WM_NCDESTROY, 0, 0);
  Win32DropPostedMessages(hWnd);
  if (hWnd->parent) std::erase(hWnd->parent->children, hWnd);
  Unregister(hWnd);
  DetachWidget(hWnd->window, hWnd);
  DetachWidget(hWnd->area, hWnd);
  gtk_widget_destroy(hWnd->window ? hWnd->window : hWnd->area);
  hWnd->window = nullptr;
  hWnd->area = nullptr;
}

}  // namespace

std::shared_ptr<HWND__> Win32HoldWindow(HWND hWnd) {
  if (!hWnd) return nullptr;
  SRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto it = registry.live.find(hWnd);
  return it == registry.live.end() ? nullptr : it->second;
}

HWND__* Win32CheckWindow(HWND hWnd) {
  if (Win32HoldWindow(hWnd)) return hWnd;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

std::vector<HWND> Win32TopLevelWindows() {
  SRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.topLevels;
}

DWORD Win32WindowThread() { return s_windowThread.load(); }
bool Win32OnWindowThread() { return s_windowThread.load() == GetCurrentThreadId(); }

bool Win32ClaimWindowThread() {
  DWORD expected = 0;
  DWORD self = GetCurrentThreadId();
  if (s_windowThread.load() == 0 && !Win32EnsureGtk()) return false;
  s_windowThread.compare_exchange_strong(expected, self);
  return s_windowThread.load() == self;
}

HWND Win32TopLevelOf(HWND hWnd) {
  while (hWnd && hWnd->parent) hWnd = hWnd->parent;
  return hWnd;
}

HWND Win32HwndFromWidget(GtkWidget* pWidget) {
  for (; pWidget; pWidget = gtk_widget_get_parent(pWidget)) {
    if (auto hWnd = static_cast<HWND>(g_object_get_data(G_OBJECT(pWidget), kHwndKey))) return hWnd;
  }
  return nullptr;
}

BOOL IsWindow(HWND hWnd) { return Win32HoldWindow(hWnd) ? TRUE : FALSE; }

HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                     int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam) {
  if (!Win32ClaimWindowThread()) {
    SetLastError(ERROR_ZQ_WRONG_THREAD);
    return nullptr;
  }
  Win32EnsureBuiltinClasses();
  std::shared_ptr<SWindowClass> pClass = Win32FindClass(lpClassName);
  if (!pClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  if (hWndParent == HWND_MESSAGE) hWndParent = nullptr;
  if (hWndParent && !Win32CheckWindow(hWndParent)) return nullptr;
  if ((dwStyle & WS_CHILD) && !hWndParent) {
    SetLastError(1406L);  // ERROR_TLW_WITH_WSCHILD
    return nullptr;
  }

  auto pWindow = std::make_shared<HWND__>();
  HWND hWnd = pWindow.get();
  hWnd->pClass = pClass;
  hWnd->proc = pClass->proc;
  hWnd->extra.assign(static_cast<size_t>(pClass->cbWndExtra), 0);
  hWnd->hInstance = hInstance;
  hWnd->text = lpWindowName ? lpWindowName : L"";
  hWnd->exStyle = dwExStyle;
  // Windows gives every overlapped window a caption; taking WS_CAPTION away later is how a
  // program makes it borderless.
  if (!(dwStyle & (WS_POPUP | WS_CHILD))) dwStyle |= WS_CAPTION | WS_CLIPSIBLINGS;
  hWnd->style = dwStyle & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  if (dwStyle & WS_CHILD) {
    hWnd->parent = hWndParent;
    hWnd->id = reinterpret_cast<LONG_PTR>(hMenu);
  } else if (hWndParent) {
    hWnd->owner = Win32TopLevelOf(hWndParent);
  }

  CREATESTRUCTW cs{};
  cs.lpCreateParams = lpParam;
  cs.hInstance = hInstance;
  cs.hMenu = hMenu;
  cs.hwndParent = hWndParent;
  cs.style = static_cast<LONG>(dwStyle);
  cs.lpszName = lpWindowName;
  cs.lpszClass = lpClassName;
  cs.dwExStyle = dwExStyle;
  bool bChild = (dwStyle & WS_CHILD) != 0;
  cs.x = (X == CW_USEDEFAULT) ? (bChild ? 0 : CW_USEDEFAULT) : X;
  cs.y = (X == CW_USEDEFAULT) ? 0 : Y;
  cs.cx = (nWidth == CW_USEDEFAULT) ? (bChild ? 0 : kDefaultWidth) : nWidth;
  cs.cy = (nWidth == CW_USEDEFAULT) ? (bChild ? 0 : kDefaultHeight) : nHeight;
  int left = cs.x == CW_USEDEFAULT ? 0 : cs.x;
  hWnd->rect = RECT{left, cs.y, left + cs.cx, cs.y + cs.cy};
  hWnd->normalRect = hWnd->rect;
  hWnd->bOuterPending = !bChild;
  hWnd->outerWanted = SIZE{cs.cx, cs.cy};

  {
    SRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.live.emplace(hWnd, pWindow);
    if (!bChild) registry.topLevels.push_back(hWnd);
  }
  if (bChild) hWndParent->children.push_back(hWnd);
  BuildWidgets(hWnd, cs);
  Win32ApplyStyle(hWnd, true);
  Win32ConnectEvents(hWnd);

  CBT_CREATEWNDW cbt{&cs, HWND_TOP};
  if (Win32CallCbtHook(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hWnd), reinterpret_cast<LPARAM>(&cbt)) != 0 ||
      (!bChild && (Win32ApplyMinMax(hWnd), false)) ||
      !Win32CallProc(hWnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      Win32CallProc(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyNow(hWnd);
    return nullptr;
  }
  if (!IsWindow(hWnd)) return nullptr;  // destroyed by its own WM_CREATE
  Win32ReportGeometry(hWnd);
  if (bChild) {
    if (dwStyle & WS_VISIBLE) ShowWindow(hWnd, SW_SHOW);
  } else if (dwStyle & WS_VISIBLE) {
    ShowWindow(hWnd, (dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                     : (dwStyle & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
  }
  return IsWindow(hWnd) ? hWnd : nullptr;
}

BOOL DestroyWindow(HWND hWnd) {
  if (!Win32CheckWindow(hWnd)) return FALSE;
  if (!Win32OnWindowThread()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DestroyNow(hWnd);
  return TRUE;
}
