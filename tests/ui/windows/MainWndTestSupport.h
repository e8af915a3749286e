// What the main-window tests share: a main window that also records what its browser told it,
// a game page served on 127.0.0.1 with one sub-frame of the game (same host) and one of another
// host (localhost), a plain window standing in for the login window, the desktop's web
// handler replaced by a recorder, and answering the message boxes the window asks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BrowserTestSupport.h"
#include "app/ClientContext.h"
#include "kit/UIControl.h"
#include "support/ScratchFolder.h"
#include "ui/MainWnd.h"
#include "unit/net/TestHttpServer.h"

namespace mainwndtest {

// One page command as the window heard it and what it answered.
struct SHeardMessage {
  std::string strName;
  std::vector<std::string> entries;
  std::string strFrameUrl;
  bool bFromMain = false;
  bool bAnswer = false;
};

// What the window's browser reported, kept by the fixture: it outlives the window.
struct SSeen {
  CefRefPtr<CefBrowser> browser;
  std::vector<SHeardMessage> messages;
  std::vector<std::string> loadEnds;     // frame URLs
  std::vector<std::string> loadStarts;   // frame URLs
  std::vector<std::string> popups;       // targets
  bool bAllPopupsCancelled = true;

  // A bridge call with this command and first argument came.
  bool HasMessage(const std::string& strCommand, const std::string& strEntry1) const;
  size_t CountLoadStarts(const std::string& strUrl) const;
};

// The main window itself, with every browser event also noted down.
class CObservedMainWnd : public CMainWnd {
 public:
  explicit CObservedMainWnd(SSeen* pSeen) : m_pSeen(pSeen) {}
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, const CefString& target_url,
                     const CefString& target_frame_name,
                     CefLifeSpanHandler::WindowOpenDisposition target_disposition, bool user_gesture,
                     const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     bool* no_javascript_access) override;
  void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) override;
  void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                CefProcessId source_process, CefRefPtr<CefProcessMessage> message) override;

 private:
  SSeen* m_pSeen;
};

// What the desktop's handler was started with since this test began: "ARG <address>" lines
// (DesktopRecorder.h), in the order they were written.
std::vector<std::string> DesktopRecord();

// Answers the message boxes that come, in order: each is answered with the next button text
// ("&Yes", "&No", "OK") once it is on screen, and its caption and text are kept.
class CBoxAnswerer {
 public:
  explicit CBoxAnswerer(std::vector<std::wstring> buttons);
  ~CBoxAnswerer();
  CBoxAnswerer(const CBoxAnswerer&) = delete;
  CBoxAnswerer& operator=(const CBoxAnswerer&) = delete;

  bool Done() const;
  // Caption and text of each box answered, as "caption|text".
  std::vector<std::wstring> seen;

 private:
  static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD);
  void Tick();

  std::vector<std::wstring> m_buttons;
  size_t m_nNext = 0;
  std::string m_strAnsweredX;  // the X window of the box answered last
  int m_nTicksShown = 0;
  UINT_PTR m_timer = 0;
};

class MainWndTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the window as the login window's play-entry switch does (the timer's period from
  // pszTimerMs, null for the default) and waits until the game page and both its sub-frames
  // have loaded. With bWaitForGame false it returns once the window exists.
  ::testing::AssertionResult Open(const char* pszTimerMs = nullptr, bool bWaitForGame = true);

  std::string Url(const std::string& strPath) const;
  // The same server under the name "localhost": another host, so another site.
  std::string OtherHostUrl(const std::string& strPath) const;
  CefRefPtr<CefFrame> FrameAt(const std::string& strUrl) const;
  DuiLib::CControlUI* Control(LPCTSTR pszName) const;
  std::wstring ControlText(LPCTSTR pszName) const;
  // A real click in the middle of a skin control.
  void Click(LPCTSTR pszName) const;
  // Runs the script in the frame, then a marker call from that frame and a settling call from
  // the main frame: once the settling call has come, every message the script sent has been
  // handled and every answer the window ran for them has come back.
  ::testing::AssertionResult RunAndSettle(CefRefPtr<CefFrame> frame, const std::string& strScript);
  // The messages heard since nFrom, markers and settling calls left out, as
  // "name [entry|entry...] from main|sub".
  std::vector<std::string> MessagesSince(size_t nFrom) const;

  CScratchFolder m_folder;
  CTestHttpServer m_server;
  HWND m_hLogin = nullptr;
  SSeen m_seen;
  CObservedMainWnd* m_pWnd = nullptr;
  HWND m_hWnd = nullptr;
  int m_nRuns = 0;
};

// Test values of the context.
inline constexpr wchar_t kTestMac[] = L"00%3A1A%3A2B%3A3C%3A4D%3A5E";
inline constexpr wchar_t kTestProcessList[] = L"cHJvY2Vzc2Vz+Lw==";

}  // namespace mainwndtest
