#include "CurlLibrary.h"

#include <dlfcn.h>

namespace {

SCurlCalls g_calls;

template <typename F>
bool Bind(void* pLibrary, const char* pszName, F& call) {
  call = reinterpret_cast<F>(dlsym(pLibrary, pszName));
  return call != nullptr;
}

bool Load() {
  // The soname of the ABI the headers describe; the package depends on it.
  void* pLibrary = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!pLibrary) return false;
  SCurlCalls& c = g_calls;
  const bool bBound = Bind(pLibrary, "curl_global_init", c.global_init) &&
                      Bind(pLibrary, "curl_easy_init", c.easy_init) &&
                      Bind(pLibrary, "curl_easy_setopt", c.easy_setopt) &&
                      Bind(pLibrary, "curl_easy_getinfo", c.easy_getinfo) &&
                      Bind(pLibrary, "curl_easy_pause", c.easy_pause) &&
                      Bind(pLibrary, "curl_easy_cleanup", c.easy_cleanup) &&
                      Bind(pLibrary, "curl_multi_init", c.multi_init) &&
                      Bind(pLibrary, "curl_multi_add_handle", c.multi_add_handle) &&
                      Bind(pLibrary, "curl_multi_remove_handle", c.multi_remove_handle) &&
                      Bind(pLibrary, "curl_multi_perform", c.multi_perform) &&
                      Bind(pLibrary, "curl_multi_poll", c.multi_poll) &&
                      Bind(pLibrary, "curl_multi_wakeup", c.multi_wakeup) &&
                      Bind(pLibrary, "curl_multi_info_read", c.multi_info_read) &&
                      Bind(pLibrary, "curl_multi_cleanup", c.multi_cleanup) &&
                      Bind(pLibrary, "curl_slist_append", c.slist_append) &&
                      Bind(pLibrary, "curl_slist_free_all", c.slist_free_all);
  // Kept loaded either way: a half-bound library is never used, and unloading one whose
  // constructors ran gains nothing.
  return bBound && c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

}  // namespace

const SCurlCalls* LoadCurl() {
  static const bool bReady = Load();
  return bReady ? &g_calls : nullptr;
}

const SCurlCalls& Curl() { return g_calls; }
