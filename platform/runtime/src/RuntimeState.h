// The browser runtime's process-wide state: the global command line and, between
// CefInitialize and CefShutdown, the web context with everything applied to it. Runtime code
// that creates web views reads the context and the per-view flags from here; nothing outside
// the runtime sees this header.
#pragma once

#include <webkit2/webkit2.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "runtime/cef_app.h"
#include "runtime/cef_runtime_probe.h"
#include "win32/GObjectHolder.h"

// What a successful CefInitialize hands over to the state, and gets back at shutdown.
struct RuntimeSetup {
  // The context after the manager, so that it goes first: it holds its own reference to it.
  CGObjectRef<WebKitWebsiteDataManager> dataManager;
  CGObjectRef<WebKitWebContext> webContext;
  CefRefPtr<CefApp> app;
  CefSettings settings;
  std::vector<std::string> preferredLanguages;
  // Whether the browser command line had "disable-web-security", for the report: web views
  // keep web security on either way.
  bool bWebSecuritySwitch = false;
  // The mode passed to webkit_website_data_manager_set_network_proxy_settings, recorded by the
  // one place that makes the call; empty when it was never made. WebKit has no call that
  // reads the mode back.
  std::optional<WebKitNetworkProxyMode> proxyModeGiven;
};

class CRuntimeState {
 public:
  static CRuntimeState& Get();

  // Any thread. A copy, so nobody can change the runtime's line behind its back; an empty
  // command line before one was set.
  CefRefPtr<CefCommandLine> CopyGlobalCommandLine() const;
  void SetGlobalCommandLine(const CefCommandLine& commandLine);

  bool IsInitialized() const;

  // Main thread. The context for new web views; null outside CefInitialize..CefShutdown.
  WebKitWebContext* GetWebContext() const;

  // Main thread. True for the first call in the process only: the runtime can be brought
  // up once.
  bool ClaimInitialize();
  void Attach(RuntimeSetup&& setup);
  void CountShutdown();
  // Hands back the live objects Attach took (none when nothing was attached) and marks the
  // runtime down; what was applied stays readable in the probe. The caller releases them
  // outside the state's lock, since an application's destructor may call back into the
  // runtime.
  RuntimeSetup Detach();

  CefRuntimeProbe Probe() const;

 private:
  CRuntimeState() = default;

  mutable std::mutex m_lock;
  CefRefPtr<CefCommandLine> m_globalCommandLine;
  RuntimeSetup m_setup;
  bool m_bClaimed = false;
  bool m_bInitialized = false;
  int m_nInitializeCalls = 0;
  int m_nShutdownCalls = 0;
};
