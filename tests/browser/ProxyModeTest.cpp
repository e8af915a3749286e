// Where the web context that the runtime built sends a request while the environment names a
// proxy. WebKit has no call that reads a data manager's proxy mode back, so the report can only
// say what the manager was given; this shows that the engine acts on it: with "no-proxy-server"
// the request goes straight to the server, without it through the environment's proxy (the
// control that proves the proxy would be seen). WebKit takes loopback addresses through a
// proxy too when no_proxy does not exempt them, so both servers can live on 127.0.0.1.
// Each case runs in a copy of this program, since the runtime comes up once per process.
// Needs a display (run under Xvfb).
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RuntimeState.h"
#include "runtime/cef_app.h"
#include "support/RuntimeReport.h"
#include "support/TestCopy.h"

namespace {

constexpr char kChildVariable[] = "ZQGAME_TEST_PROXY_CHILD";
constexpr char kTargetVariable[] = "ZQGAME_TEST_PROXY_TARGET";

// Records the target of every request it is sent: "/probe" when asked directly, the whole
// address when asked as a proxy.
class CRecordingServer {
 public:
  CRecordingServer() {
    m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_targets.push_back(request.target);
      }
      response.set_content("probe", "application/octet-stream");
    });
    m_nPort = m_server.bind_to_any_port("127.0.0.1");
    if (m_nPort <= 0) return;
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() only takes effect on a running server, so the destructor must not come first.
    while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CRecordingServer() {
    m_server.stop();
    if (m_thread.joinable()) m_thread.join();
  }

  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(m_nPort); }
  bool IsListening() const { return m_nPort > 0; }
  std::vector<std::string> Targets() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_targets;
  }

 private:
  httplib::Server m_server;
  int m_nPort = -1;
  std::thread m_thread;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_targets;
};

class CProxySwitchApp : public CefApp {
 public:
  explicit CProxySwitchApp(bool bNoProxy) : m_bNoProxy(bNoProxy) {}
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override {
    if (process_type.empty() && m_bNoProxy) command_line->AppendSwitch("no-proxy-server");
  }

 private:
  bool m_bNoProxy;
  IMPLEMENT_REFCOUNTING(CProxySwitchApp);
};

// Fetches the URL through the runtime's web context (a download: the runtime has no browser
// to load a page in) and returns once the engine is done with it, however it ended.
bool FetchThroughRuntimeContext(const char* pszUrl, const std::string& strFolder) {
  WebKitWebContext* pContext = CRuntimeState::Get().GetWebContext();
  if (!pContext) return false;
  WebKitDownload* pDownload = webkit_web_context_download_uri(pContext, pszUrl);
  gchar* pszDestination = g_filename_to_uri((strFolder + "/probe").c_str(), nullptr, nullptr);
  g_object_set_data_full(G_OBJECT(pDownload), "destination", pszDestination, g_free);
  g_signal_connect(pDownload, "decide-destination",
                   G_CALLBACK(+[](WebKitDownload* pDl, gchar*, gpointer) -> gboolean {
                     webkit_download_set_allow_overwrite(pDl, TRUE);
                     webkit_download_set_destination(
                         pDl, static_cast<const gchar*>(g_object_get_data(G_OBJECT(pDl), "destination")));
                     return TRUE;
                   }),
                   nullptr);
  struct SWait {
    bool bFinished = false;  // "finished" also follows a failure
    bool bGaveUp = false;
  } wait;
  g_signal_connect(pDownload, "finished",
                   G_CALLBACK(+[](WebKitDownload*, gpointer p) { static_cast<SWait*>(p)->bFinished = true; }),
                   &wait);
  // Only so that an engine that never answers ends the copy instead of hanging it.
  const guint nGuard = g_timeout_add_seconds(
      60, +[](gpointer p) -> gboolean {
        static_cast<SWait*>(p)->bGaveUp = true;
        return G_SOURCE_REMOVE;
      },
      &wait);
  while (!wait.bFinished && !wait.bGaveUp) g_main_context_iteration(nullptr, TRUE);
  if (!wait.bGaveUp) g_source_remove(nGuard);
  g_signal_handlers_disconnect_by_data(pDownload, &wait);
  g_object_unref(pDownload);
  return wait.bFinished;
}

struct SProxyCase {
  const char* name;
  bool bNoProxySwitch;
  const char* pszModeGiven;  // the report's proxy_mode_given
  bool bThroughProxy;        // where the request must arrive
};

void PrintTo(const SProxyCase& c, std::ostream* os) { *os << c.name; }

class ProxyMode : public ::testing::TestWithParam<SProxyCase> {};

[[noreturn]] void RunProxyChild(const SProxyCase& c) {
  const std::string strFolder = MakeTempPath("zq-download-XXXXXX", true);
  CefSettings settings;
  settings.command_line_args_disabled = 1;
  CefRefPtr<CProxySwitchApp> app = new CProxySwitchApp(c.bNoProxySwitch);
  const bool bUp = CefInitialize(CefMainArgs(), settings, app.get(), nullptr);
  const bool bFetched = bUp && FetchThroughRuntimeContext(std::getenv(kTargetVariable), strFolder);
  CefShutdown();
  std::ofstream(std::getenv("ZQGAME_RUNTIME_REPORT"), std::ios::app) << "child_fetched=" << bFetched << "\n";
  std::error_code ec;
  std::filesystem::remove_all(strFolder, ec);
  std::_Exit(0);
}

TEST_P(ProxyMode, RequestsGoWhereTheReportedModeSays) {
  const SProxyCase& c = GetParam();
  if (const char* pszChild = std::getenv(kChildVariable); pszChild && *pszChild) RunProxyChild(c);
  if (!HasDisplay()) GTEST_SKIP() << "needs a display (DISPLAY is not set)";

  CRecordingServer origin;
  CRecordingServer proxy;
  ASSERT_TRUE(origin.IsListening() && proxy.IsListening());
  const std::string strReport = MakeTempPath("zq-report-XXXXXX", false);
  SCopyOptions options;
  // The proxy comes from the environment alone: nothing exempts the servers, and no desktop
  // session makes the system's resolver read a desktop's settings instead.
  options.dropVariables = {"no_proxy",         "NO_PROXY",           "all_proxy",
                           "ALL_PROXY",        "https_proxy",        "HTTPS_PROXY",
                           "http_proxy",       "HTTP_PROXY",         "XDG_CURRENT_DESKTOP",
                           "DESKTOP_SESSION",  "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"};
  options.addVariables = {std::string(kChildVariable) + "=1", "ZQGAME_RUNTIME_REPORT=" + strReport,
                          "http_proxy=" + proxy.Origin(), "HTTP_PROXY=" + proxy.Origin(),
                          std::string(kTargetVariable) + "=" + origin.Origin() + "/probe"};
  ASSERT_EQ(RunCurrentTestInCopy(options), 0);
  const RuntimeReport report = ReadRuntimeReport(strReport);
  std::remove(strReport.c_str());

  ASSERT_EQ(report.count("child_fetched"), 1u) << "the copy did not finish";
  EXPECT_EQ(report.at("child_fetched"), "1");
  EXPECT_EQ(report.at("proxy_mode_given"), c.pszModeGiven);
  const std::vector<std::string> direct = {"/probe"};
  const std::vector<std::string> proxied = {origin.Origin() + "/probe"};
  EXPECT_EQ(proxy.Targets(), c.bThroughProxy ? proxied : std::vector<std::string>());
  EXPECT_EQ(origin.Targets(), c.bThroughProxy ? std::vector<std::string>() : direct);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProxyMode,
    ::testing::Values(SProxyCase{"NoProxyServerSwitchGoesStraightToTheServer", true, "no-proxy", false},
                      SProxyCase{"WithoutTheSwitchTheEnvironmentsProxyCarriesTheRequest", false, "unset",
                                 true}),
    [](const ::testing::TestParamInfo<SProxyCase>& info) { return std::string(info.param.name); });

}  // namespace
