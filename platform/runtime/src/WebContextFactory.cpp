#include "WebContextFactory.h"

#include <glib/gstdio.h>

#include <cstdio>
#include <optional>
#include <string>

#include "win32/GObjectHolder.h"
#include "PrewarmView.h"
#include "ProcessWire.h"
#include "win32/FileNames.h"
#include "win32/Utf8.h"
#include "win32/kernel.h"

namespace {

WebKitWebsiteDataManager* CreateDataManager(const std::string& strCacheUtf8) {
  if (strCacheUtf8.empty()) return webkit_website_data_manager_new_ephemeral();
  // The engine gets the folder's name in the file system's bytes, by the rule the Win32
  // layer's file calls follow, so that it keeps its files where the cache cleaner looks. It
  // reads a path as UTF-8 and writes it back as UTF-8 whatever GLib's rule says, so those
  // bytes reach the same folder only when they are valid UTF-8. A name it cannot reach so, or
  // a relative one (a folder below wherever the program was started), keeps no site data
  // rather than keeping it in a folder of another name.
  std::string strCachePath;
  bool bNotUtf8 = true;
  if (strCacheUtf8[0] == '/' && Win32FileNameFromWide(Win32DecodeUtf8(strCacheUtf8), strCachePath))
    Win32DecodeUtf8(strCachePath, &bNotUtf8);
  if (bNotUtf8) {
    std::fputs("runtime: the engine cannot keep its data in the cache folder by that folder's name;"
               " no site data is kept\n", stderr);
    return webkit_website_data_manager_new_ephemeral();
  }
  // The engine would create a missing folder with the umask's permissions: it holds the
  // login's cookies, so it is made for the user alone (start-up normally made it already).
  g_mkdir_with_parents(strCachePath.c_str(), 0700);

  // One folder holds everything the engine keeps, so clearing the cache folder clears it all.
  WebKitWebsiteDataManager* pManager =
      webkit_website_data_manager_new("base-data-directory", strCachePath.c_str(),
                                      "base-cache-directory", strCachePath.c_str(), nullptr);
  if (!pManager) return nullptr;
  // Without a persistent store the session cookies (the login) would be lost at exit.
  const std::string strCookies = strCachePath + "/Cookies";
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(pManager),
                                               strCookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return pManager;
}

// The only place that sets the data manager's proxy mode; it returns the mode it passed, so
// what the report says the manager was given is the argument of the call itself.
WebKitNetworkProxyMode GiveProxyMode(WebKitWebsiteDataManager* pManager,
                                     WebKitNetworkProxyMode eMode) {
  webkit_website_data_manager_set_network_proxy_settings(pManager, eMode, nullptr);
  return eMode;
}

// Each web process the context starts loads the renderer module from its own folder beside
// the executable: WebKit loads every shared library of that folder, and the build puts other
// libraries beside the executable. The folder follows the executable wherever the two are
// copied; the module gets the executable's path, so that the program's start-up, which it
// runs inside the web process, sees the same program folder as the browser process.
void InitializeWebExtensions(WebKitWebContext* pContext, gpointer) {
  CGString exe(g_file_read_link("/proc/self/exe", nullptr));
  if (!exe.Get()) {
    OutputDebugStringW(L"runtime: the executable's path is unknown; pages get no renderer module\n");
    return;
  }
  CGString folder(g_path_get_dirname(exe.Get()));
  CGString modules(g_build_filename(folder.Get(), kRendererModuleFolder, nullptr));
  webkit_web_context_set_web_extensions_directory(pContext, modules.Get());
  // Asked as each web process is launched: the early view, while it is held, is what launches
  // the first one.
  WebKitWebView* pEarly = PrewarmView();
  const guint64 nEarlyPage = pEarly ? webkit_web_view_get_page_id(pEarly) : 0;
  webkit_web_context_set_web_extensions_initialization_user_data(pContext,
                                                                 g_variant_new(kWireInitType, exe.Get(), nEarlyPage));
}

}  // namespace

bool CreateWebContext(const CefSettings& settings, const CefCommandLine& commandLine,
                      RuntimeSetup& setup) {
  auto manager = CGObjectRef<WebKitWebsiteDataManager>::Adopt(CreateDataManager(settings.cache_path.ToString()));
  WebKitWebsiteDataManager* pManager = manager.Get();
  if (!pManager) return false;

  std::optional<WebKitNetworkProxyMode> proxyModeGiven;
  if (commandLine.HasSwitch("no-proxy-server"))
    proxyModeGiven = GiveProxyMode(pManager, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY);
  webkit_website_data_manager_set_tls_errors_policy(
      pManager, settings.ignore_certificate_errors ? WEBKIT_TLS_ERRORS_POLICY_IGNORE
                                                   : WEBKIT_TLS_ERRORS_POLICY_FAIL);

  auto context = CGObjectRef<WebKitWebContext>::Adopt(webkit_web_context_new_with_website_data_manager(pManager));
  WebKitWebContext* pContext = context.Get();
  if (!pContext) return false;

  g_signal_connect(pContext, "initialize-web-extensions", G_CALLBACK(InitializeWebExtensions), nullptr);

  std::vector<std::string> languages;
  if (!settings.locale.empty()) {
    languages.push_back(settings.locale.ToString());
    const gchar* const list[] = {languages[0].c_str(), nullptr};
    webkit_web_context_set_preferred_languages(pContext, list);
  }

  setup.dataManager = std::move(manager);
  setup.webContext = std::move(context);
  setup.preferredLanguages = std::move(languages);
  setup.proxyModeGiven = proxyModeGiven;
  setup.bWebSecuritySwitch = commandLine.HasSwitch("disable-web-security");
  return true;
}

void ReleaseWebContext(RuntimeSetup& setup) {
  // The context first: it holds its own reference to the manager.
  setup.webContext.Reset();
  setup.dataManager.Reset();
}
