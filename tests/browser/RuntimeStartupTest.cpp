// Start-ups of the runtime that this process cannot do itself, since the runtime comes up
// only once per process: each case starts a copy of this test program, which brings the
// runtime up and down and leaves the shutdown report behind. Needs a display (run under Xvfb)
// except for the case that takes it away.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/cef_app.h"
#include "support/RuntimeReport.h"
#include "support/TestCopy.h"

namespace {

using Report = RuntimeReport;

// Gives the browser process two of the program's switches and tells when it is gone.
class CSwitchApp : public CefApp {
 public:
  explicit CSwitchApp(bool* pDestroyed) : m_pDestroyed(pDestroyed) {}
  ~CSwitchApp() override { *m_pDestroyed = true; }

  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override {
    if (!process_type.empty()) return;
    command_line->AppendSwitch("--disable-web-security");
    command_line->AppendSwitch("no-proxy-server");
  }

 private:
  bool* m_pDestroyed;
  IMPLEMENT_REFCOUNTING(CSwitchApp);
};

constexpr char kChildVariable[] = "ZQGAME_TEST_STARTUP_CHILD";

struct StartupCase {
  const char* name;
  bool bKeepDisplay;
  int nArgsDisabled;
  bool bWithCache;
  int nIgnoreCertificateErrors;
  cef_state_t eToolkitGl;
  const char* pszUserDmaBuf;  // the user's own WEBKIT_DISABLE_DMABUF_RENDERER, or none
  std::vector<std::string> extraArgs;
  Report expected;                 // report lines, plus what the copy appends about itself
  std::vector<std::string> inLine;  // found in the reported command line
};

void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

class RuntimeStartup : public ::testing::TestWithParam<StartupCase> {};

constexpr char kDmaBufVariable[] = "WEBKIT_DISABLE_DMABUF_RENDERER";

// The variable as the engine's web process got it: that process is this one's child, started
// by the runtime's early view before CefInitialize returns.
std::string WebProcessVariable(const char* pszName) {
  const std::string strParent = std::to_string(getpid());
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string strPid, strComm, strState, strParentPid;
    if (!(stat >> strPid >> strComm >> strState >> strParentPid) || strParentPid != strParent) continue;
    if (strComm != "(WebKitWebProces)") continue;
    std::ifstream environ(entry.path() / "environ");
    const std::string strPrefix = std::string(pszName) + "=";
    for (std::string strEntry; std::getline(environ, strEntry, '\0');)
      if (strEntry.rfind(strPrefix, 0) == 0) return strEntry.substr(strPrefix.size());
    return "unset";
  }
  return "no-web-process";
}

// In the copy: one start-up and shutdown; the report gets the copy's own observations.
[[noreturn]] void RunStartupChild(const StartupCase& c, const char* pszReport) {
  bool bDestroyed = false;
  const std::string strCache = c.bWithCache ? MakeTempPath("zq-cache-XXXXXX", true) : std::string();
  CefSettings settings;
  settings.command_line_args_disabled = c.nArgsDisabled;
  settings.ignore_certificate_errors = c.nIgnoreCertificateErrors;
  settings.cache_path = strCache;
  settings.webkit_toolkit_gl = c.eToolkitGl;
  CefRefPtr<CSwitchApp> app = new CSwitchApp(&bDestroyed);
  const bool bResult = CefInitialize(CefMainArgs(), settings, app.get(), nullptr);
  app = nullptr;
  const bool bHeld = !bDestroyed;
  // What the engine makes of its own default policy tells whether GTK has GL: without it the
  // engine draws every page without hardware acceleration.
  std::string strEnginePolicy = "no-runtime";
  if (bResult) {
    WebKitSettings* pSettings = webkit_settings_new();
    strEnginePolicy = webkit_settings_get_hardware_acceleration_policy(pSettings) ==
                              WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                          ? "never"
                          : "not-never";
    g_object_unref(pSettings);
  }
  const char* pszGlSwitch = std::getenv("GDK_GL");
  const char* pszDmaBufSwitch = std::getenv(kDmaBufVariable);
  const std::string strWebProcessDmaBuf = bResult ? WebProcessVariable(kDmaBufVariable) : "no-runtime";
  CefShutdown();
  std::ofstream out(pszReport, std::ios::app);
  out << "child_initialize=" << bResult << "\n"
      << "child_app_held_after_initialize=" << bHeld << "\n"
      << "child_app_destroyed_after_shutdown=" << bDestroyed << "\n"
      << "child_engine_default_policy=" << strEnginePolicy << "\n"
      << "child_gdk_gl_variable=" << (pszGlSwitch ? pszGlSwitch : "unset") << "\n"
      << "child_dmabuf_variable=" << (pszDmaBufSwitch ? pszDmaBufSwitch : "unset") << "\n"
      << "child_web_process_dmabuf_variable=" << strWebProcessDmaBuf << "\n";
  out.close();
  std::error_code ec;
  if (!strCache.empty()) std::filesystem::remove_all(strCache, ec);
  std::_Exit(0);
}

int RunSelf(const StartupCase& c, const std::string& strReport) {
  SCopyOptions options;
  options.extraArgs = c.extraArgs;
  if (!c.bKeepDisplay) options.dropVariables = {"DISPLAY", "WAYLAND_DISPLAY"};
  options.dropVariables.push_back(kDmaBufVariable);
  options.addVariables = {std::string(kChildVariable) + "=1", "ZQGAME_RUNTIME_REPORT=" + strReport};
  if (c.pszUserDmaBuf) options.addVariables.push_back(std::string(kDmaBufVariable) + "=" + c.pszUserDmaBuf);
  return RunCurrentTestInCopy(options);
}

TEST_P(RuntimeStartup, CopyOfTheProgramReportsItsStartup) {
  const StartupCase& c = GetParam();
  if (const char* pszChild = std::getenv(kChildVariable); pszChild && *pszChild)
    RunStartupChild(c, std::getenv("ZQGAME_RUNTIME_REPORT"));
  if (c.bKeepDisplay && !HasDisplay()) GTEST_SKIP() << "needs a display (DISPLAY is not set)";

  const std::string strReport = MakeTempPath("zq-report-XXXXXX", false);
  ASSERT_EQ(RunSelf(c, strReport), 0);
  const Report report = ReadRuntimeReport(strReport);
  std::remove(strReport.c_str());
  for (const auto& [key, value] : c.expected) {
    auto it = report.find(key);
    ASSERT_NE(it, report.end()) << key;
    EXPECT_EQ(it->second, value) << key;
  }
  for (const std::string& strPart : c.inLine)
    EXPECT_NE(report.at("command_line").find(strPart), std::string::npos) << strPart;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RuntimeStartup,
    ::testing::Values(
        StartupCase{"WithoutADisplayInitializeFailsAndKeepsOnlyTheCommandLine", false, 1, true, 0, STATE_DEFAULT, nullptr, {},
                    {{"child_initialize", "0"},
                     {"child_app_held_after_initialize", "0"},
                     {"initialized", "0"},
                     {"initialize_calls", "0"},
                     {"base_data_directory", ""},
                     {"proxy_mode_given", "unset"},
                     {"web_security_disabled", "no-browser"},
                     {"child_dmabuf_variable", "unset"}},
                    // The application's switches are kept even though the engine stayed down.
                    {"--no-proxy-server", "--disable-web-security"}},
        StartupCase{"OwnCommandLineAndNoCacheFolderGiveAnEphemeralStore", true, 0, false, 1, STATE_DEFAULT,
                    nullptr, {"--Lang=fr", "page.html"},
                    {{"child_initialize", "1"},
                     // GTK started without GL, and the switch for it is not left to children.
                     {"child_engine_default_policy", "never"},
                     {"child_gdk_gl_variable", "unset"},
                     // The engine's web process started under the switch that keeps the
                     // DMA-BUF renderer off, and the switch is gone before anything else starts.
                     {"child_web_process_dmabuf_variable", "1"},
                     {"child_dmabuf_variable", "unset"},
                     {"child_app_held_after_initialize", "1"},
                     {"child_app_destroyed_after_shutdown", "1"},
                     {"initialized", "1"},
                     {"command_line_args_disabled", "0"},
                     {"base_data_directory", ""},
                     {"base_cache_directory", ""},
                     {"preferred_languages", ""},
                     {"tls_errors_ignored", "1"},
                     {"proxy_mode_given", "no-proxy"},
                     {"web_security_disabled", "no-browser"}},
                    {"--lang=fr", "page.html", "--gtest_filter=", "--no-proxy-server"}},
        StartupCase{"ToolkitGlAskedForKeepsTheEnginesAcceleration", true, 1, false, 0, STATE_ENABLED, nullptr, {},
                    {{"child_initialize", "1"},
                     {"child_engine_default_policy", "not-never"},
                     {"child_gdk_gl_variable", "unset"},
                     {"child_web_process_dmabuf_variable", "unset"},
                     {"child_dmabuf_variable", "unset"}},
                    {}},
        // The user's own choice for the renderer reaches the engine and stays, either way.
        StartupCase{"TheUsersDmaBufRendererChoiceStays", true, 1, false, 0, STATE_DEFAULT, "0", {},
                    {{"child_initialize", "1"},
                     {"child_web_process_dmabuf_variable", "0"},
                     {"child_dmabuf_variable", "0"}},
                    {}},
        StartupCase{"TheUsersDmaBufRendererChoiceStaysWithToolkitGl", true, 1, false, 0, STATE_ENABLED, "1", {},
                    {{"child_initialize", "1"},
                     {"child_web_process_dmabuf_variable", "1"},
                     {"child_dmabuf_variable", "1"}},
                    {}}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return std::string(info.param.name); });

}  // namespace
