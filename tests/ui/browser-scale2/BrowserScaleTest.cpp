// A browser in a window of ours on a screen of two pixels per point (GDK_SCALE=2): the page
// lays out in points and renders at device pixels, as the window kit does.
#include "BrowserTestSupport.h"

#include <cstdlib>

using namespace browsertest;

namespace {

TEST(BrowserAtScale2, PageSeesTwoDevicePixelsPerPointAndItsSizeInPoints) {
  const char* pszScale = getenv("GDK_SCALE");
  if (!pszScale || std::string(pszScale) != "2") GTEST_SKIP() << "runs with GDK_SCALE=2 (set by CTest)";
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  CefRefPtr<CRecordingClient> client = new CRecordingClient();
  SOpenPage page;
  // The browser is created 640 x 480 points large (CreateAndWait's default).
  ASSERT_TRUE(OpenPage(page, client.get(),
                       "<html><body><script>"
                       "document.title = 'ratio ' + window.devicePixelRatio + ' width ' + window.innerWidth;"
                       "</script></body></html>"));
  EXPECT_TRUE(WaitForEvent(client.get(), "Title ratio 2 width 640"));
  DestroyWindow(page.browser->GetHost()->GetWindowHandle());
}

}  // namespace
