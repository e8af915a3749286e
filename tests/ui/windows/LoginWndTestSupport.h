// The login window as start-up makes it, against pages from a server on 127.0.0.1 that every
// built-in address is moved to, with the real engine and the renderer module's bridge. The
// window's own browser events are watched by a subclass that records them and passes each on
// unchanged. What the window hands to the desktop reaches a recorder set up through the XDG
// configuration, so no test ever starts a real browser.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "BrowserTestSupport.h"
#include "runtime/cef_browser.h"
#include "ui/LoginWnd.h"
#include "ui/WndUI.h"
#include "win32/user.h"

namespace logintest {

// What the watched window saw; kept by the fixture, so it outlives the window.
struct SSeen {
  std::vector<std::string> loadStarts;     // frame URLs, " (sub)" added for a sub-frame
  std::vector<std::string> loadEnds;       // the same
  std::vector<std::string> messageFrames;  // the sending frame's URL of every process message
  std::vector<bool> messageResults;        // what the window answered for each
  CefRefPtr<CefBrowser> browser;           // the login page's browser, from its first event
  int nHostSeenAtFirstLoadEnd = -1;        // before the window's own handling ran
  bool bDeleted = false;
};

// Whether anything of the window is on the screen: shown, and not shaped to nothing.
inline bool Seen(HWND hWnd) {
  if (!IsWindowVisible(hWnd)) return false;
  HRGN hRegion = CreateRectRgn(0, 0, 0, 0);
  const int nKind = GetWindowRgn(hWnd, hRegion);
  DeleteObject(hRegion);
  return nKind != NULLREGION;
}

class CWatchedLoginWnd : public CLoginWnd {
 public:
  explicit CWatchedLoginWnd(SSeen* pSeen);
  ~CWatchedLoginWnd() override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) override;

 private:
  SSeen* m_pSeen;
};

// The lines the desktop recorder wrote, one address per launch.
std::vector<std::string> DesktopLaunches();

class LoginWindow : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // "http://127.0.0.1:<port>" + strPath.
  std::string Url(const std::string& strPath) const;
  // Makes the window as start-up does and waits until the login page has loaded.
  void OpenWindow(bool bWaitForPage = true);
  // Runs script in the login page's main frame.
  void RunInPage(const std::string& strScript);
  // Adds a sub-frame at strUrl whose page calls the bridge with these arguments once loaded.
  void CallFromSubFrame(const std::string& strOrigin, const std::vector<std::string>& args);
  // Waits until the window heard one more process message than nBefore.
  ::testing::AssertionResult WaitForMessage(size_t nBefore);
  CWndUI* BrowserArea() const;
  HWND HostWindow() const;
  // The "browserwnd" rectangle in screen coordinates.
  RECT ExpectedHostRect() const;
  // Clicks a skin button of the login window with the pointer.
  void ClickButton(const wchar_t* pszName);
  // Holds the login page's answers until ReleaseLoginPage.
  void HoldLoginPage();
  void ReleaseLoginPage();
  size_t LoginPageRequests() const;

  SSeen m_seen;
  HWND m_hLogin = nullptr;
  CWatchedLoginWnd* m_pLogin = nullptr;  // valid while m_hLogin is a window
};

}  // namespace logintest
