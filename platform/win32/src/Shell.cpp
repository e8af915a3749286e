// ShellExecuteW over GIO: the desktop's default handler for an address's scheme (or a file's
// content type) is started with the address as its single argument. Nothing passes through a
// shell, so an address holding quotes, spaces or ';' cannot become a command.
#include <gio/gio.h>

#include <cstring>

#include "win32/Utf8.h"
#include "WindowImpl.h"
#include "win32/GObjectHolder.h"
#include "win32/kernel.h"
#include "win32/shellapi.h"
#include "win32/strings.h"

namespace {

HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }
constexpr INT_PTR kStarted = 42;  // any value above 32 means success

// The list of addresses lives until the launch has finished with it.
void Launched(GObject* pSource, GAsyncResult* pResult, gpointer pData) {
  g_list_free_full(static_cast<GList*>(pData), g_free);
  GError* pError = nullptr;
  if (!g_app_info_launch_uris_finish(G_APP_INFO(pSource), pResult, &pError)) {
    std::wstring message = L"ShellExecuteW: the handler did not start: " +
                           Win32DecodeUtf8(pError ? pError->message : "") + L"\n";
    OutputDebugStringW(message.c_str());
  }
  if (pError) g_error_free(pError);
}

// A scheme of at least two letters: "C:" is a drive, not an address.
bool HasScheme(const std::string& text) {
  char* pszScheme = g_uri_parse_scheme(text.c_str());
  bool bScheme = pszScheme && std::strlen(pszScheme) > 1;
  g_free(pszScheme);
  return bScheme;
}

GAppInfo* HandlerForFile(const std::string& path) {
  gboolean bUncertain = FALSE;
  gchar* pszType = g_content_type_guess(path.c_str(), nullptr, 0, &bUncertain);
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) {
    g_free(pszType);
    pszType = g_strdup("inode/directory");
  }
  GAppInfo* pApp = pszType ? g_app_info_get_default_for_type(pszType, FALSE) : nullptr;
  g_free(pszType);
  return pApp;
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, INT) {
  if (lpOperation && _wcsicmp(lpOperation, L"open") != 0 && _wcsicmp(lpOperation, L"explore") != 0)
    return Result(SE_ERR_NOASSOC);
  if (!lpFile || !lpFile[0]) return Result(SE_ERR_FNF);
  if ((lpParameters && lpParameters[0]) || (lpDirectory && lpDirectory[0])) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return Result(SE_ERR_NOASSOC);
  }
  std::string target = Win32EncodeUtf8(lpFile);
  std::string uri;
  CGObjectRef<GAppInfo> app;
  if (HasScheme(target)) {
    uri = target;
    CGString scheme(g_uri_parse_scheme(uri.c_str()));
    app = CGObjectRef<GAppInfo>::Adopt(g_app_info_get_default_for_uri_scheme(scheme.Get()));
  } else {
    if (!g_file_test(target.c_str(), G_FILE_TEST_EXISTS)) return Result(SE_ERR_FNF);
    auto file = CGObjectRef<GFile>::Adopt(g_file_new_for_path(target.c_str()));
    CGString fileUri(g_file_get_uri(file.Get()));
    uri = fileUri.Get();
    app = CGObjectRef<GAppInfo>::Adopt(HandlerForFile(target));
  }
  if (!app) return Result(SE_ERR_NOASSOC);
  GList* pUris = g_list_append(nullptr, g_strdup(uri.c_str()));
  // The launch keeps its own references to the application and the context.
  CGObjectRef<GAppLaunchContext> context;
  if (Win32OnWindowThread())
    context = CGObjectRef<GAppLaunchContext>::Adopt(
        G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(gdk_display_get_default())));
  g_app_info_launch_uris_async(app.Get(), pUris, context.Get(), nullptr, Launched, pUris);
  return Result(kStarted);
}
