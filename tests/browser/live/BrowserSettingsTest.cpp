// The engine settings a browser's view really gets from its settings record, read back from
// the view itself.
#include "BrowserRegistry.h"
#include "BrowserTestSupport.h"
#include "RuntimeBrowser.h"

using namespace browsertest;

namespace {

struct SAccelerationCase {
  const char* pszName;
  cef_webkit_acceleration_t eAsked;
  WebKitHardwareAccelerationPolicy eExpected;
  bool bEngineDefault = false;  // expected: whatever the engine's own default is
};

// The engine's own default, whatever this version of it makes that; asked only once GTK is up.
WebKitHardwareAccelerationPolicy EnginePolicy() {
  WebKitSettings* pSettings = webkit_settings_new();
  const WebKitHardwareAccelerationPolicy ePolicy = webkit_settings_get_hardware_acceleration_policy(pSettings);
  g_object_unref(pSettings);
  return ePolicy;
}

class BrowserAcceleration : public ::testing::TestWithParam<SAccelerationCase> {};

// A zero-filled record (the browser control's) must get the policy that drew smoothly
// without a GPU, not the engine's own.
TEST_P(BrowserAcceleration, TheViewGetsThePolicyTheRecordAsks) {
  if (!EnsureRuntime()) GTEST_SKIP() << "needs a display and the runtime";
  const SAccelerationCase& c = GetParam();
  CTestHttpServer server;
  server.Serve("/page", "<html><body>settings</body></html>", 200, "text/html");
  ASSERT_TRUE(server.Start());
  CParentWindow parent;
  CefRefPtr<CRecordingClient> client = new CRecordingClient();
  CefWindowInfo info;
  info.SetAsChild(parent.Get(), RECT{0, 0, 320, 240});
  CefBrowserSettings settings;
  settings.webkit_hardware_acceleration = c.eAsked;
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client.get(), Narrow(server.Url("/page")), settings, nullptr));
  ASSERT_TRUE(PumpUntil([&] { return !client->browsers.empty(); }));
  CRuntimeBrowser* pBrowser = FindLiveBrowser(client->browsers[0]->GetIdentifier());
  ASSERT_NE(pBrowser, nullptr);
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(pBrowser->View())),
            c.bEngineDefault ? EnginePolicy() : c.eExpected);
  DestroyWindow(client->browsers[0]->GetHost()->GetWindowHandle());
}

INSTANTIATE_TEST_SUITE_P(
    Records, BrowserAcceleration,
    ::testing::Values(
        SAccelerationCase{"ZeroFilled", WEBKIT_ACCELERATION_RUNTIME_DEFAULT, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER},
        SAccelerationCase{"Never", WEBKIT_ACCELERATION_NEVER, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER},
        SAccelerationCase{"Always", WEBKIT_ACCELERATION_ALWAYS, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS},
        SAccelerationCase{"EngineDefault", WEBKIT_ACCELERATION_ENGINE_DEFAULT, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS,
                          true}),
    [](const ::testing::TestParamInfo<SAccelerationCase>& info) { return std::string(info.param.pszName); });

}  // namespace
