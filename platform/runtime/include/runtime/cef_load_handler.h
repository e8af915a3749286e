// Loading of a browser's frames. UI thread.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"
#include "runtime/cef_types.h"

class CefLoadHandler : public virtual CefBase {
 public:
  typedef cef_errorcode_t ErrorCode;

  virtual void OnLoadingStateChange(CefRefPtr<CefBrowser> browser, bool isLoading, bool canGoBack,
                                    bool canGoForward) {
    (void)browser;
    (void)isLoading;
    (void)canGoBack;
    (void)canGoForward;
  }
  // The frame's new document is committed (its first bytes arrived).
  virtual void OnLoadStart(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
    (void)browser;
    (void)frame;
  }
  // The frame's document has loaded; httpStatusCode is that of its main resource (0 for a
  // document that came from no HTTP response).
  virtual void OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {
    (void)browser;
    (void)frame;
    (void)httpStatusCode;
  }
  // A navigation failed before its document was committed; errorText is the code's name
  // ("ERR_NAME_NOT_RESOLVED"). Neither OnLoadStart nor OnLoadEnd comes for it.
  virtual void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, ErrorCode errorCode,
                           const CefString& errorText, const CefString& failedUrl) {
    (void)browser;
    (void)frame;
    (void)errorCode;
    (void)errorText;
    (void)failedUrl;
  }
};
