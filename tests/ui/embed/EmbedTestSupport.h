// What the host-window tests share: the client's skins read from the source tree, an owner
// window like the main window (a plain framed top-level window), a host window that tells the
// test what reached it and when it was deleted, and opening one over a page of a server the
// test started on 127.0.0.1.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BrowserTestSupport.h"
#include "HandlerTestSupport.h"
#include "bridge/BrowserWnd.h"
#include "unit/net/TestHttpServer.h"
#include "win32/user.h"

namespace embedtest {

// The layouts and images the skin archive packs, read as files.
void UseSkinFolder();

// A framed, shown top-level window: the owner of a host window, as the main window is.
class COwnerWindow {
 public:
  COwnerWindow(int x = 120, int y = 90, int nWidth = 800, int nHeight = 600);
  ~COwnerWindow();
  COwnerWindow(const COwnerWindow&) = delete;
  COwnerWindow& operator=(const COwnerWindow&) = delete;
  HWND Get() const { return m_hWnd; }

 private:
  HWND m_hWnd = nullptr;
};

// A host window that records the system commands it was given and sets *pbDeleted when the
// object goes (it deletes itself with its native window).
class CTestBrowserWnd : public CBrowserWnd {
 public:
  explicit CTestBrowserWnd(bool* pbDeleted) : m_pbDeleted(pbDeleted) {}
  ~CTestBrowserWnd() override {
    if (m_pbDeleted != nullptr) *m_pbDeleted = true;
  }
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override {
    sysCommands.push_back(wParam);
    return CBrowserWnd::OnSysCommand(uMsg, wParam, lParam, bHandled);
  }
  std::vector<WPARAM> sysCommands;

 private:
  bool* m_pbDeleted;
};

struct SHostOptions {
  bool bAllowFullScreen = false;
  // WS_CHILD | WS_VISIBLE over the owner's client area, as the main window has it; else a
  // shown tool pop-up owned by the owner, as the login window's.
  bool bChild = true;
  RECT rc{0, 0, 640, 480};
};

// A host window over the owner, with its own page. The object lives until its native window
// goes; the fixture's flag says when it has.
struct SHost {
  CTestHttpServer server;
  handlertest::CRecordingOwner receiver;
  CTestBrowserWnd* pWnd = nullptr;
  bool bDeleted = false;
  std::string strUrl;

  HWND Hwnd() const { return pWnd != nullptr && !bDeleted ? pWnd->GetHWND() : nullptr; }
  CefRefPtr<CefBrowser> Browser() const;
  // The browser's native window ("CefBrowserWindow"), null while there is none.
  HWND BrowserHwnd() const;
};

// Serves strBody at "/page", creates the host window over hOwner with the receiver as its
// event receiver and returns at once, before the browser exists.
::testing::AssertionResult CreateHost(SHost& host, HWND hOwner, const std::string& strBody,
                                      const SHostOptions& options = SHostOptions());
// CreateHost, then waits until the page has loaded (status 200).
::testing::AssertionResult OpenHost(SHost& host, HWND hOwner, const std::string& strBody,
                                    const SHostOptions& options = SHostOptions());

// The window's rectangle in its parent's client coordinates (screen coordinates for a
// top-level window).
RECT PlaceOf(HWND hWnd);
std::string Text(const RECT& rc);

}  // namespace embedtest
