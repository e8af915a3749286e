// The runtime over the real WebKit engine: needs a display (run under Xvfb). The runtime can
// be brought up once per process, so one start-up and shutdown is run for the whole suite
// and the tests check what it left behind (other start-ups: RuntimeStartupTest.cpp).
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "runtime/cef_app.h"
#include "support/RuntimeReport.h"
#include "runtime/cef_runtime_probe.h"

namespace {

using Report = RuntimeReport;

// Records what the runtime does with it; gives the browser process the program's switches.
class CTestApp : public CefApp, public CefBrowserProcessHandler {
 public:
  explicit CTestApp(bool* pDestroyed) : m_pDestroyed(pDestroyed) {}
  ~CTestApp() override { *m_pDestroyed = true; }

  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override {
    ++m_nCommandLineCalls;
    m_strProcessType = process_type.ToString();
    command_line->AppendSwitch("--disable-web-security");
    command_line->AppendSwitch("no-proxy-server");
    command_line->AppendSwitchWithValue("--ppapi-flash-version", "99.0.0.999");
    command_line->AppendSwitchWithValue("--ppapi-flash-path", "PepperFlash/pepflashplayer.dll");
  }
  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override { return this; }
  void OnContextInitialized() override {
    ++m_nContextInitialized;
    m_bGlobalLineReadyAtContext = CefCommandLine::GetGlobalCommandLine()->HasSwitch("no-proxy-server");
  }

  int m_nCommandLineCalls = 0;
  std::string m_strProcessType = "<not called>";
  int m_nContextInitialized = 0;
  bool m_bGlobalLineReadyAtContext = false;

 private:
  bool* m_pDestroyed;
  IMPLEMENT_REFCOUNTING(CTestApp);
};

struct Lifecycle {
  std::string strCachePath;
  bool bFirst = false;
  bool bSecond = true;
  int nCommandLineCalls = 0;
  std::string strProcessType;
  int nContextInitialized = 0;
  bool bGlobalLineReadyAtContext = false;
  CefRuntimeProbe probe;
  CefRefPtr<CefCommandLine> global;
  bool bAppAliveUntilShutdown = false;
  bool bAppDestroyed = false;
  CefRuntimeProbe probeAfterShutdown;
  Report report;
};

class RuntimeLifecycle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HasDisplay()) return;
    s_pRun = new Lifecycle();
    Lifecycle& run = *s_pRun;
    run.strCachePath = MakeTempPath("zq-cache-XXXXXX", true);
    const std::string strReport = MakeTempPath("zq-report-XXXXXX", false);

    CefSettings settings;
    settings.no_sandbox = 1;
    settings.multi_threaded_message_loop = 1;
    settings.command_line_args_disabled = 1;
    settings.cache_path = run.strCachePath;
    settings.locale = "zh-CN";
    {
      CefRefPtr<CTestApp> app = new CTestApp(&run.bAppDestroyed);
      run.bFirst = CefInitialize(CefMainArgs(), settings, app.get(), nullptr);
      run.bSecond = CefInitialize(CefMainArgs(), settings, app.get(), nullptr);
      run.nCommandLineCalls = app->m_nCommandLineCalls;
      run.strProcessType = app->m_strProcessType;
      run.nContextInitialized = app->m_nContextInitialized;
      run.bGlobalLineReadyAtContext = app->m_bGlobalLineReadyAtContext;
    }
    run.probe = CefGetRuntimeProbe();
    run.global = CefCommandLine::GetGlobalCommandLine();
    run.bAppAliveUntilShutdown = !run.bAppDestroyed;

    setenv("ZQGAME_RUNTIME_REPORT", strReport.c_str(), 1);
    CefShutdown();
    unsetenv("ZQGAME_RUNTIME_REPORT");
    run.probeAfterShutdown = CefGetRuntimeProbe();
    run.report = ReadRuntimeReport(strReport);
    std::remove(strReport.c_str());
    std::error_code ec;
    std::filesystem::remove_all(run.strCachePath, ec);
  }

  void SetUp() override {
    if (!s_pRun) GTEST_SKIP() << "needs a display (DISPLAY is not set)";
  }

  static const Lifecycle& Run() { return *s_pRun; }

 private:
  static Lifecycle* s_pRun;
};

Lifecycle* RuntimeLifecycle::s_pRun = nullptr;

TEST_F(RuntimeLifecycle, InitializeSucceedsOnceAndASecondCallIsRefused) {
  EXPECT_TRUE(Run().bFirst);
  EXPECT_FALSE(Run().bSecond);
  EXPECT_EQ(Run().probe.initialize_calls, 1);
  EXPECT_TRUE(Run().probe.initialized);
}

TEST_F(RuntimeLifecycle, ApplicationSeesTheBrowserLineOnceAndContextInitializedOnce) {
  EXPECT_EQ(Run().nCommandLineCalls, 1);
  EXPECT_EQ(Run().strProcessType, "");
  EXPECT_EQ(Run().nContextInitialized, 1);
  EXPECT_TRUE(Run().bGlobalLineReadyAtContext);
}

TEST_F(RuntimeLifecycle, CacheFolderIsTheDataAndCacheDirectory) {
  ASSERT_FALSE(Run().strCachePath.empty());
  EXPECT_EQ(Run().probe.base_data_directory, Run().strCachePath);
  EXPECT_EQ(Run().probe.base_cache_directory, Run().strCachePath);
}

TEST_F(RuntimeLifecycle, SwitchesAndLocaleReachTheWebContext) {
  EXPECT_EQ(Run().probe.preferred_languages, std::vector<std::string>{"zh-CN"});
  EXPECT_EQ(Run().probe.locale, "zh-CN");
  EXPECT_EQ(Run().probe.proxy_mode_given, "no-proxy");
  // The switch is on the line, but there is no browser whose settings could say it applies.
  EXPECT_EQ(Run().probe.web_security_disabled, "no-browser");
  EXPECT_FALSE(Run().probe.tls_errors_ignored);
  EXPECT_EQ(Run().probe.no_sandbox, 1);
  EXPECT_EQ(Run().probe.multi_threaded_message_loop, 1);
  EXPECT_EQ(Run().probe.command_line_args_disabled, 1);
}

TEST_F(RuntimeLifecycle, GlobalLineIsTheProgramAndTheApplicationsSwitchesOnly) {
  const CefCommandLine& global = *Run().global;
  char szExe[PATH_MAX] = {};
  ASSERT_GT(readlink("/proc/self/exe", szExe, sizeof(szExe) - 1), 0);
  EXPECT_EQ(global.GetProgram().ToString(), szExe);

  // The test program's own arguments (--gtest_filter and the like) are left out.
  CefCommandLine::SwitchMap switches;
  global.GetSwitches(switches);
  EXPECT_EQ(switches.size(), 4u);
  EXPECT_TRUE(global.HasSwitch("disable-web-security"));
  EXPECT_TRUE(global.HasSwitch("no-proxy-server"));
  EXPECT_EQ(global.GetSwitchValue("ppapi-flash-version").ToString(), "99.0.0.999");
  EXPECT_EQ(global.GetSwitchValue("ppapi-flash-path").ToString(), "PepperFlash/pepflashplayer.dll");
  EXPECT_FALSE(global.HasArguments());
  EXPECT_EQ(Run().probe.command_line, global.GetCommandLineString().ToString());
}

TEST_F(RuntimeLifecycle, ShutdownReleasesTheApplicationAndTheContext) {
  EXPECT_TRUE(Run().bAppAliveUntilShutdown) << "the runtime holds the application until shutdown";
  EXPECT_TRUE(Run().bAppDestroyed);
  EXPECT_FALSE(Run().probeAfterShutdown.initialized);
  EXPECT_EQ(Run().probeAfterShutdown.shutdown_calls, 1);
  EXPECT_EQ(Run().probeAfterShutdown.base_data_directory, "");
}

TEST_F(RuntimeLifecycle, ShutdownReportHoldsWhatWasLive) {
  const Report& report = Run().report;
  EXPECT_EQ(report.size(), 18u);
  const Report expected = {{"initialized", "1"},
                           {"initialize_calls", "1"},
                           {"shutdown_calls", "1"},
                           {"command_line_args_disabled", "1"},
                           {"locale", "zh-CN"},
                           {"base_data_directory", Run().strCachePath},
                           {"base_cache_directory", Run().strCachePath},
                           {"preferred_languages", "zh-CN"},
                           {"web_security_disabled", "no-browser"},
                           {"web_security_switch", "whitelist-only"},
                           {"proxy_mode_given", "no-proxy"},
                           {"tls_errors_ignored", "0"},
                           {"command_line", Run().probe.command_line}};
  for (const auto& [key, value] : expected) {
    auto it = report.find(key);
    ASSERT_NE(it, report.end()) << key;
    EXPECT_EQ(it->second, value) << key;
  }
  EXPECT_NE(report.at("command_line").find("--ppapi-flash-path=PepperFlash/pepflashplayer.dll"),
            std::string::npos);
}

}  // namespace
