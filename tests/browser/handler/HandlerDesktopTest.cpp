// What the handler hands to the desktop: "spotify:" links go to the application the desktop
// has for the scheme. The desktop's handlers are read from the XDG configuration once per
// process, so the live case runs in a copy of this program given a recorder as that
// application.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "HandlerTestSupport.h"
#include "unit/net/TestHttpServer.h"

using namespace browsertest;
using namespace handlertest;

namespace {

constexpr char kRecordVariable[] = "ZQGAME_TEST_DESKTOP_RECORD";  // set in the copy only

TEST(HandlerDesktop, InCopySpotifyLinksReachTheDesktop) {
  const char* pszRecord = getenv(kRecordVariable);
  if (!pszRecord) GTEST_SKIP() << "run by HandlerDesktop.SpotifyLinksReachTheDesktopOthersDoNot";
  ASSERT_TRUE(EnsureRuntime());
  CTestHttpServer server;
  server.Serve("/links",
               "<html><body><a id='upper' href='Spotify:track:upper'>u</a>"
               "<a id='other' href='x-zqtest-other:track:other'>o</a>"
               "<a id='lower' href='spotify:track:lower'>l</a></body></html>",
               200, "text/html");
  ASSERT_TRUE(server.Start());
  const std::string strPage = Narrow(server.Url("/links"));
  CParentWindow parent;
  SHandlerBrowser hb;
  ASSERT_TRUE(CreateWithHandler(hb, parent.Get(), strPage));
  ASSERT_TRUE(WaitForOwner(hb.owner, "LoadEnd 200 " + strPage));
  // The links that must not reach the desktop go first; the recorder hears the allowed one
  // last, so once it has been heard, anything else would have been too.
  for (const char* pszId : {"upper", "other", "lower"}) {
    hb.browser->GetMainFrame()->ExecuteJavaScript(std::string("document.getElementById('") + pszId + "').click();",
                                                  "", 1);
    ASSERT_TRUE(FlushLoop());
  }
  ASSERT_TRUE(PumpUntil([&] { return CScratchFolder::ReadFile(pszRecord).find("lower") != std::string::npos; }));
  // A scheme is case-insensitive in a URL, and the engine writes it in lower case before the
  // handler sees it: a link written "Spotify:" reaches the desktop as "spotify:". The scheme
  // the handler does not hand on never arrives.
  EXPECT_EQ(CScratchFolder::ReadFile(pszRecord), "ARG spotify:track:upper\nARG spotify:track:lower\n");
  EXPECT_EQ(hb.browser->GetMainFrame()->GetURL().ToString(), strPage) << "the page stays";
  DestroyWindow(hb.browser->GetHost()->GetWindowHandle());
}

TEST(HandlerDesktop, SpotifyLinksReachTheDesktopOthersDoNot) {
  if (getenv(kRecordVariable)) GTEST_SKIP() << "the copy runs only its own case";
  CScratchFolder root;
  ASSERT_TRUE(root.Valid());
  const std::string strRecord = root / "record.txt";
  const std::string strScript = root / "handler.sh";
  // Each launch appends whole lines at once, so a reader never sees half of one.
  root.Write("handler.sh", "#!/bin/sh\nline=$(for a in \"$@\"; do printf 'ARG %s\\n' \"$a\"; done)\n"
                           "printf '%s\\n' \"$line\" >> " + strRecord + "\n");
  ASSERT_EQ(chmod(strScript.c_str(), 0700), 0);
  root.Write("data/applications/zqtest-spotify.desktop",
             "[Desktop Entry]\nType=Application\nName=ZQ test spotify\nExec=" + strScript +
                 " %u\nMimeType=x-scheme-handler/spotify;x-scheme-handler/x-zqtest-other;\nNoDisplay=true\n");
  root.Write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/spotify=zqtest-spotify.desktop\n"
                                     "x-scheme-handler/x-zqtest-other=zqtest-spotify.desktop\n");
  const std::string strCommand = "env " + std::string(kRecordVariable) + "=" + strRecord + " XDG_DATA_HOME=" +
                                 (root / "data") + " XDG_CONFIG_HOME=" + (root / "config") + " /proc/" +
                                 std::to_string(getpid()) + "/exe --gtest_filter='HandlerDesktop.InCopy*' > " +
                                 (root / "copy.log") + " 2>&1";
  const int nStatus = std::system(strCommand.c_str());
  const std::string strLog = CScratchFolder::ReadFile(root / "copy.log");
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << strLog;
  EXPECT_NE(strLog.find("[  PASSED  ] 1 test"), std::string::npos) << strLog;
}

// The handler's own rule, on the URL as the runtime hands it over: the first eight characters
// exactly "spotify:", letter case included.
TEST(HandlerDesktop, OnlyAnExactSpotifyPrefixIsAllowed) {
  struct SCase {
    const char* pszUrl;
    bool bAllowed;
  };
  CefRefPtr<CBrowserHandler> handler = new CBrowserHandler();
  for (const SCase& c : {SCase{"spotify:track:1", true}, SCase{"spotify:", true}, SCase{"Spotify:track:1", false},
                         SCase{"SPOTIFY:track:1", false}, SCase{"spotify", false}, SCase{" spotify:x", false},
                         SCase{"spotifyx:1", false}, SCase{"x-spotify:1", false}, SCase{"mailto:a@b", false},
                         SCase{"", false}}) {
    SCOPED_TRACE(c.pszUrl);
    bool bAllow = false;
    handler->OnProtocolExecution(nullptr, c.pszUrl, bAllow);
    EXPECT_EQ(bAllow, c.bAllowed);
  }
  // An answer the runtime already made is never taken back.
  bool bAllow = true;
  handler->OnProtocolExecution(nullptr, "mailto:a@b", bAllow);
  EXPECT_TRUE(bAllow);
}

}  // namespace
