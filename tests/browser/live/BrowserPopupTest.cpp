// Pages asking for new browsers, and links of schemes the engine cannot load.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "BrowserTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;

namespace {

// Drives one opener page whose links ask for a new browser or for a scheme the engine cannot load,
// and checks that the client's answer decides what follows. The fixture loads the opener before
// each test, and the client's two flags, bCancelPopups and bAllowProtocols, are set before the
// page or frame acts. The scheme test runs in two processes: BrowserProtocol prepares a desktop
// handler in a scratch folder, starts this program again with an environment variable set, and
// judges the copy by its exit status and log. In the copy, the fixture's case does the browsing
// and reads what the handler wrote.
class BrowserPopup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
    m_server.Serve("/opener",
                   "<html><body><a id='tab' target='_blank' href='/target'>t</a>"
                   "<a id='ext' href='x-zqtest:open?id=7'>e</a></body></html>",
                   200, "text/html");
    m_server.Serve("/target", "<html><head><title>Target</title></head></html>", 200, "text/html");
    ASSERT_TRUE(m_server.Start());
    m_browser = CreateAndWait(m_client.get(), m_parent.Get(), Url("/opener"));
    ASSERT_TRUE(m_browser);
    // The scripts look up the links by id, so the opener has to be loaded before a test runs one.
    ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/opener")));
  }
  void TearDown() override {
    // Pop-ups share this client and so are in its list too. The loop walks a copy, which stays
    // valid if closing a browser changes the list, and skips browsers whose window is already
    // gone.
    for (const CefRefPtr<CefBrowser>& b : std::vector<CefRefPtr<CefBrowser>>(m_client->browsers))
      if (HWND h = b->GetHost()->GetWindowHandle()) DestroyWindow(h);
  }
  std::string Url(const std::string& strPath) const { return Narrow(m_server.Url(strPath)); }
  void Run(const std::string& strScript) { m_browser->GetMainFrame()->ExecuteJavaScript(strScript, "", 1); }

  CTestHttpServer m_server;
  CParentWindow m_parent;
  CefRefPtr<CRecordingClient> m_client = new CRecordingClient();
  CefRefPtr<CefBrowser> m_browser;
};

// Links with a target and window.open alike reach the client with the target URL; what the
// client answers is what happens.
TEST_F(BrowserPopup, PopupsAreCancelledOrOpenedAsTheClientSays) {
  struct SCase {
    const char* pszName;
    const char* pszScript;
    bool bCancel;
  };
  const SCase cases[] = {
      {"link, cancelled", "document.getElementById('tab').click();", true},
      {"window.open, cancelled", "window.open('/target');", true},
      {"link, opened", "document.getElementById('tab').click();", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    m_client->bCancelPopups = c.bCancel;
    const size_t nFrom = m_client->events.size();
    const size_t nBrowsers = m_client->browsers.size();
    Run(c.pszScript);
    ASSERT_TRUE(WaitForEvent(m_client.get(), "Popup " + Url("/target") + " from " + Url("/opener") + " same-client",
                             nFrom));
    if (c.bCancel) {
      // A browser that must not come can only be ruled out once the loop has had its chance to
      // create it.
      ASSERT_TRUE(FlushLoop());
      EXPECT_EQ(m_client->browsers.size(), nBrowsers);
      EXPECT_EQ(m_client->IndexOf("AfterCreated popup", nFrom), -1);
    } else {
      // The pop-up has the opener's client, a window of its own, and loads the target.
      ASSERT_TRUE(WaitForEvent(m_client.get(), "LoadEnd 200 " + Url("/target"), nFrom));
      EXPECT_LT(m_client->IndexOf("AfterCreated popup", nFrom), m_client->IndexOf("LoadEnd 200 " + Url("/target"), nFrom));
      ASSERT_EQ(m_client->browsers.size(), nBrowsers + 1);
      CefRefPtr<CefBrowser> popup = m_client->browsers.back();
      EXPECT_TRUE(popup->IsPopup());
      EXPECT_FALSE(popup->IsSame(m_browser));
      HWND hPopup = popup->GetHost()->GetWindowHandle();
      // Without WS_CHILD the pop-up is a top-level window, unlike the opener, which was created
      // inside m_parent.
      EXPECT_EQ(GetWindowLongW(hPopup, GWL_STYLE) & WS_CHILD, 0);
      EXPECT_EQ(popup->GetHost()->GetOpenerWindowHandle(), m_browser->GetHost()->GetWindowHandle());
      EXPECT_EQ(m_browser->GetMainFrame()->GetURL().ToString(), Url("/opener"));
    }
  }
}

// The hand-off to the desktop needs a handler registered for the scheme, which GLib reads
// once per process: the cases run in a copy of this program started with XDG folders of the
// test's own, and report through the file the handler writes.
constexpr char kChildVariable[] = "ZQGAME_TEST_PROTOCOL_RECORD";

TEST_F(BrowserPopup, InHandlerProcessUnknownSchemesGoToTheClientAndTheDesktopWhenAllowed) {
  // The variable both marks the process as the copy and carries the path of the record; in an
  // ordinary run it is unset and the case is skipped.
  const char* pszRecord = getenv(kChildVariable);
  if (!pszRecord) GTEST_SKIP() << "run by UnknownSchemesReachTheClientAndTheDesktopOnlyWhenAllowed";
  const std::string strExternal = "x-zqtest:open?id=7";

  // Refused: the client heard of it, the page stays, the desktop gets nothing.
  size_t nFrom = m_client->events.size();
  Run("document.getElementById('ext').click();");
  ASSERT_TRUE(WaitForEvent(m_client.get(), "Protocol " + strExternal, nFrom));
  ASSERT_TRUE(FlushLoop());
  EXPECT_TRUE(m_client->Starting("LoadError").empty());
  EXPECT_EQ(m_browser->GetMainFrame()->GetURL().ToString(), Url("/opener"));

  // Allowed: the desktop's handler gets the URL as it was.
  m_client->bAllowProtocols = true;
  nFrom = m_client->events.size();
  // The suffix tells this URL from the refused one, so a record made by the refused link could not
  // pass for this one.
  m_browser->GetMainFrame()->LoadURL(strExternal + "&second");
  ASSERT_TRUE(WaitForEvent(m_client.get(), "Protocol " + strExternal + "&second", nFrom));
  // The handler runs in a process of its own and may finish well after the client's event, so the
  // record is polled until its last line, END, is there.
  ASSERT_TRUE(PumpUntil([&] { return CScratchFolder::ReadFile(pszRecord).find("END") != std::string::npos; }));
  // One ARG line means the URL came as a single argument, with its ? and & untouched.
  EXPECT_EQ(CScratchFolder::ReadFile(pszRecord), "ARG " + strExternal + "&second\nEND\n");
  EXPECT_EQ(m_browser->GetMainFrame()->GetURL().ToString(), Url("/opener"));
}

TEST(BrowserProtocol, UnknownSchemesReachTheClientAndTheDesktopOnlyWhenAllowed) {
  if (getenv(kChildVariable)) GTEST_SKIP() << "the copy runs only its own case";
  CScratchFolder root;
  ASSERT_TRUE(root.Valid());
  const std::string strRecord = root / "record.txt";
  const std::string strScript = root / "handler.sh";
  // Each argument gets its own line in a .part file, which is renamed only after END is written,
  // so a reader finds either no record or a complete one.
  root.Write("handler.sh", "#!/bin/sh\nfor a in \"$@\"; do printf 'ARG %s\\n' \"$a\"; done > " + strRecord +
                               ".part\necho END >> " + strRecord + ".part\nmv " + strRecord + ".part " +
                               strRecord + "\n");
  ASSERT_EQ(chmod(strScript.c_str(), 0700), 0);
  // Desktop entries are looked up in the applications folder under XDG_DATA_HOME; %u in Exec is
  // replaced by the URL, and MimeType claims the scheme.
  root.Write("data/applications/zqtest-handler.desktop",
             "[Desktop Entry]\nType=Application\nName=ZQ test handler\nExec=" + strScript +
                 " %u\nMimeType=x-scheme-handler/x-zqtest;\nNoDisplay=true\n");
  root.Write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/x-zqtest=zqtest-handler.desktop\n");
  // The process id is put in here, so the path leads to this test program and not to the shell or
  // env that runs the command. The quotes keep the shell from expanding the * in the filter.
  const std::string strCommand = "env " + std::string(kChildVariable) + "=" + strRecord + " XDG_DATA_HOME=" +
                                 (root / "data") + " XDG_CONFIG_HOME=" + (root / "config") + " /proc/" +
                                 std::to_string(getpid()) +
                                 "/exe --gtest_filter='BrowserPopup.InHandlerProcess*' > " + (root / "child.log") +
                                 " 2>&1";
  const int nStatus = std::system(strCommand.c_str());
  const std::string strLog = CScratchFolder::ReadFile(root / "child.log");
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << strLog;
  // A skipped case also exits with 0, so the log must show that one test really passed.
  EXPECT_NE(strLog.find("[  PASSED  ] 1 test"), std::string::npos) << strLog;
}

}  // namespace
