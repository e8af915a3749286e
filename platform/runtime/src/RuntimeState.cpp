#include "RuntimeState.h"

#include <utility>

#include "BrowserRegistry.h"
#include "OriginWhitelist.h"
#include "runtime/cef_task.h"

namespace {

constexpr char kNoBrowser[] = "no-browser";

std::string ProxyModeName(const std::optional<WebKitNetworkProxyMode>& mode) {
  if (!mode) return "unset";
  switch (*mode) {
    case WEBKIT_NETWORK_PROXY_MODE_DEFAULT:
      return "default";
    case WEBKIT_NETWORK_PROXY_MODE_NO_PROXY:
      return "no-proxy";
    case WEBKIT_NETWORK_PROXY_MODE_CUSTOM:
      return "custom";
  }
  return "unknown";
}

}  // namespace

CRuntimeState& CRuntimeState::Get() {
  // Never destroyed: sub-processes and late threads may still ask for the command line while
  // static objects are being torn down at exit.
  static CRuntimeState* s_pState = new CRuntimeState();
  return *s_pState;
}

CefRefPtr<CefCommandLine> CRuntimeState::CopyGlobalCommandLine() const {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_globalCommandLine) return CefCommandLine::CreateCommandLine();
  return m_globalCommandLine->Copy();
}

void CRuntimeState::SetGlobalCommandLine(const CefCommandLine& commandLine) {
  CefRefPtr<CefCommandLine> copy = commandLine.Copy();
  std::lock_guard<std::mutex> lock(m_lock);
  m_globalCommandLine = copy;
}

bool CRuntimeState::IsInitialized() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_bInitialized;
}

WebKitWebContext* CRuntimeState::GetWebContext() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_setup.webContext.Get();
}

bool CRuntimeState::ClaimInitialize() {
  std::lock_guard<std::mutex> lock(m_lock);
  return !std::exchange(m_bClaimed, true);
}

void CRuntimeState::Attach(RuntimeSetup&& setup) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_setup = std::move(setup);
  m_bInitialized = true;
  ++m_nInitializeCalls;
}

void CRuntimeState::CountShutdown() {
  std::lock_guard<std::mutex> lock(m_lock);
  ++m_nShutdownCalls;
}

RuntimeSetup CRuntimeState::Detach() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_bInitialized = false;
  RuntimeSetup detached = std::move(m_setup);
  m_setup = RuntimeSetup();
  m_setup.settings = detached.settings;
  m_setup.preferredLanguages = detached.preferredLanguages;
  m_setup.bWebSecuritySwitch = detached.bWebSecuritySwitch;
  m_setup.proxyModeGiven = detached.proxyModeGiven;
  return detached;
}

CefRuntimeProbe CRuntimeState::Probe() const {
  std::lock_guard<std::mutex> lock(m_lock);
  CefRuntimeProbe probe;
  probe.initialized = m_bInitialized;
  probe.initialize_calls = m_nInitializeCalls;
  probe.shutdown_calls = m_nShutdownCalls;
  const CefSettings& settings = m_setup.settings;
  probe.no_sandbox = settings.no_sandbox;
  probe.multi_threaded_message_loop = settings.multi_threaded_message_loop;
  probe.command_line_args_disabled = settings.command_line_args_disabled;
  probe.single_process = settings.single_process;
  probe.ignore_certificate_errors = settings.ignore_certificate_errors;
  probe.locale = settings.locale.ToString();
  if (m_globalCommandLine) probe.command_line = m_globalCommandLine->GetCommandLineString().ToString();
  probe.preferred_languages = m_setup.preferredLanguages;
  probe.proxy_mode_given = ProxyModeName(m_setup.proxyModeGiven);
  // Web security is a setting of each web view: read from the live browsers, since the switch
  // alone would say only what was asked. Browsers live on the UI thread, so only there.
  probe.web_security_disabled = m_bInitialized && CefCurrentlyOn(TID_UI) ? ReadLiveBrowsersWebSecurityDisabled() : kNoBrowser;
  probe.web_security_switch = m_setup.bWebSecuritySwitch ? "whitelist-only" : "absent";
  probe.cross_origin_whitelist = COriginWhitelist::Get().Describe();

  // Read back from the live data manager rather than echoing the settings, so the probe
  // shows what WebKit will really use.
  if (WebKitWebsiteDataManager* pManager = m_setup.dataManager.Get()) {
    if (const gchar* psz = webkit_website_data_manager_get_base_data_directory(pManager))
      probe.base_data_directory = psz;
    if (const gchar* psz = webkit_website_data_manager_get_base_cache_directory(pManager))
      probe.base_cache_directory = psz;
    probe.tls_errors_ignored =
        webkit_website_data_manager_get_tls_errors_policy(pManager) == WEBKIT_TLS_ERRORS_POLICY_IGNORE;
  }
  return probe;
}
