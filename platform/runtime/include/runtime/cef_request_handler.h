// A browser's requests: navigations, resources, schemes the engine cannot load, certificate
// errors and the renderer's end.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_request.h"
#include "runtime/cef_string.h"
#include "runtime/cef_types.h"

// Roles of the request callbacks that this runtime never fills in: the client can only
// answer none or leave them alone.
class CefResourceHandler : public virtual CefBase {};
class CefResponse : public virtual CefBase {};
class CefResponseFilter : public virtual CefBase {};
class CefAuthCallback : public virtual CefBase {};
class CefSSLInfo : public virtual CefBase {};

// Answers a question the runtime asked and may wait for.
class CefRequestCallback : public virtual CefBase {
 public:
  virtual void Continue(bool allow) = 0;
  virtual void Cancel() = 0;
};

// The disposition is named by its C type here: a client that is also a life-span handler
// would otherwise see two WindowOpenDisposition names.
class CefRequestHandler : public virtual CefBase {
 public:
  typedef cef_return_value_t ReturnValue;
  typedef cef_termination_status_t TerminationStatus;
  typedef cef_urlrequest_status_t URLRequestStatus;

  // UI thread. True cancels the navigation.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefRequest> request, bool is_redirect) {
    (void)browser;
    (void)frame;
    (void)request;
    (void)is_redirect;
    return false;
  }
  virtual bool OnOpenURLFromTab(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                const CefString& target_url,
                                cef_window_open_disposition_t target_disposition,
                                bool user_gesture) {
    (void)browser;
    (void)frame;
    (void)target_url;
    (void)target_disposition;
    (void)user_gesture;
    return false;
  }
  // Asked for each resource the page requests (UI thread here).
  virtual ReturnValue OnBeforeResourceLoad(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                           CefRefPtr<CefRequest> request,
                                           CefRefPtr<CefRequestCallback> callback) {
    (void)browser;
    (void)frame;
    (void)request;
    (void)callback;
    return RV_CONTINUE;
  }
  // Asked for each resource after OnBeforeResourceLoad; none lets the engine load it.
  virtual CefRefPtr<CefResourceHandler> GetResourceHandler(CefRefPtr<CefBrowser> browser,
                                                           CefRefPtr<CefFrame> frame,
                                                           CefRefPtr<CefRequest> request) {
    (void)browser;
    (void)frame;
    (void)request;
    return nullptr;
  }
  virtual void OnResourceRedirect(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request, CefString& new_url) {
    (void)browser;
    (void)frame;
    (void)request;
    (void)new_url;
  }
  virtual bool OnResourceResponse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  CefRefPtr<CefRequest> request, CefRefPtr<CefResponse> response) {
    (void)browser;
    (void)frame;
    (void)request;
    (void)response;
    return false;
  }
  virtual CefRefPtr<CefResponseFilter> GetResourceResponseFilter(CefRefPtr<CefBrowser> browser,
                                                                 CefRefPtr<CefFrame> frame,
                                                                 CefRefPtr<CefRequest> request,
                                                                 CefRefPtr<CefResponse> response) {
    (void)browser;
    (void)frame;
    (void)request;
    (void)response;
    return nullptr;
  }
  virtual void OnResourceLoadComplete(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                      CefRefPtr<CefRequest> request, CefRefPtr<CefResponse> response,
                                      URLRequestStatus status, int64 received_content_length) {
    (void)browser;
    (void)frame;
    (void)request;
    (void)response;
    (void)status;
    (void)received_content_length;
  }
  virtual bool GetAuthCredentials(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, bool isProxy,
                                  const CefString& host, int port, const CefString& realm,
                                  const CefString& scheme, CefRefPtr<CefAuthCallback> callback) {
    (void)browser;
    (void)frame;
    (void)isProxy;
    (void)host;
    (void)port;
    (void)realm;
    (void)scheme;
    (void)callback;
    return false;
  }
  virtual bool OnQuotaRequest(CefRefPtr<CefBrowser> browser, const CefString& origin_url, int64 new_size,
                              CefRefPtr<CefRequestCallback> callback) {
    (void)browser;
    (void)origin_url;
    (void)new_size;
    (void)callback;
    return false;
  }
  // UI thread. A URL whose scheme the engine cannot load; allow_os_execution comes false, and
  // true hands the URL to the desktop (the application registered for the scheme).
  virtual void OnProtocolExecution(CefRefPtr<CefBrowser> browser, const CefString& url,
                                   bool& allow_os_execution) {
    (void)browser;
    (void)url;
    (void)allow_os_execution;
  }
  // False: the request with the bad certificate is cancelled.
  virtual bool OnCertificateError(CefRefPtr<CefBrowser> browser, cef_errorcode_t cert_error,
                                  const CefString& request_url, CefRefPtr<CefSSLInfo> ssl_info,
                                  CefRefPtr<CefRequestCallback> callback) {
    (void)browser;
    (void)cert_error;
    (void)request_url;
    (void)ssl_info;
    (void)callback;
    return false;
  }
  // This engine has no plug-ins: never raised.
  virtual void OnPluginCrashed(CefRefPtr<CefBrowser> browser, const CefString& plugin_path) {
    (void)browser;
    (void)plugin_path;
  }
  virtual void OnRenderViewReady(CefRefPtr<CefBrowser> browser) { (void)browser; }
  // UI thread. The browser's renderer (the engine's web process) has ended; the browser
  // stays, and Reload brings the page back in a new one.
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, TerminationStatus status) {
    (void)browser;
    (void)status;
  }
};
