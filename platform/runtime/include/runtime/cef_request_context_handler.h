// A request context's questions to its owner.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_cookie.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"
#include "runtime/cef_types.h"

class CefWebPluginInfo : public virtual CefBase {};

class CefRequestContextHandler : public virtual CefBase {
 public:
  typedef cef_plugin_policy_t PluginPolicy;

  // Runtime default: the context's own store.
  virtual CefRefPtr<CefCookieManager> GetCookieManager() { return nullptr; }
  // This engine has no plug-ins, so it never asks.
  virtual bool OnBeforePluginLoad(const CefString& mime_type, const CefString& plugin_url,
                                  const CefString& top_origin_url,
                                  CefRefPtr<CefWebPluginInfo> plugin_info, PluginPolicy* plugin_policy) {
    (void)mime_type;
    (void)plugin_url;
    (void)top_origin_url;
    (void)plugin_info;
    (void)plugin_policy;
    return false;
  }
};
