#include "EmbedTestSupport.h"

#include "kit/UIManager.h"
#include "support/WideText.h"

using namespace browsertest;

namespace embedtest {

namespace {

LRESULT CALLBACK PlainProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace

void UseSkinFolder() {
  std::string folder = __FILE__;
  folder.erase(folder.rfind("/tests/"));
  folder += "/ui/skin/";
  DuiLib::CPaintManagerUI::SetResourceType(DuiLib::UILIB_FILE);
  DuiLib::CPaintManagerUI::SetResourcePath(testtext::Wide(folder).c_str());
}

COwnerWindow::COwnerWindow(int x, int y, int nWidth, int nHeight) {
  WNDCLASSEXW existing;
  if (!GetClassInfoExW(nullptr, L"ZqEmbedTestOwner", &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"ZqEmbedTestOwner";
    RegisterClassExW(&wc);
  }
  m_hWnd = CreateWindowExW(0, L"ZqEmbedTestOwner", L"embed owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, nWidth,
                           nHeight, nullptr, nullptr, nullptr, nullptr);
}

COwnerWindow::~COwnerWindow() {
  if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

CefRefPtr<CefBrowser> SHost::Browser() const {
  if (Hwnd() == nullptr || pWnd->GetBrowserUI() == nullptr) return nullptr;
  return pWnd->GetBrowserUI()->GetBrowser();
}

HWND SHost::BrowserHwnd() const {
  CefRefPtr<CefBrowser> browser = Browser();
  return browser ? browser->GetHost()->GetWindowHandle() : nullptr;
}

::testing::AssertionResult CreateHost(SHost& host, HWND hOwner, const std::string& strBody,
                                      const SHostOptions& options) {
  UseSkinFolder();
  host.server.Serve("/page", strBody, 200, "text/html");
  if (!host.server.Start()) return ::testing::AssertionFailure() << "the page server did not start";
  host.strUrl = Narrow(host.server.Url("/page"));
  host.pWnd = new CTestBrowserWnd(&host.bDeleted);
  host.pWnd->Init(hOwner, testtext::Wide(host.strUrl).c_str(), &host.receiver, options.bAllowFullScreen);
  const DWORD dwStyle = options.bChild ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
  const RECT& rc = options.rc;
  if (host.pWnd->Create(hOwner, L"embed host", dwStyle, WS_EX_TOOLWINDOW, rc.left, rc.top, rc.right - rc.left,
                        rc.bottom - rc.top) == nullptr) {
    if (!host.bDeleted) delete host.pWnd;
    host.pWnd = nullptr;
    return ::testing::AssertionFailure() << "the host window was not created";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult OpenHost(SHost& host, HWND hOwner, const std::string& strBody,
                                    const SHostOptions& options) {
  ::testing::AssertionResult created = CreateHost(host, hOwner, strBody, options);
  if (!created) return created;
  return handlertest::WaitForOwner(host.receiver, "LoadEnd 200 " + host.strUrl);
}

RECT PlaceOf(HWND hWnd) {
  RECT rc{};
  GetWindowRect(hWnd, &rc);
  if (HWND hParent = GetParent(hWnd); hParent != nullptr && (GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) != 0) {
    POINT topLeft{rc.left, rc.top};
    ScreenToClient(hParent, &topLeft);
    rc = RECT{topLeft.x, topLeft.y, topLeft.x + rc.right - rc.left, topLeft.y + rc.bottom - rc.top};
  }
  return rc;
}

std::string Text(const RECT& rc) {
  return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
         std::to_string(rc.bottom);
}

}  // namespace embedtest
