// A browser's downloads. UI thread.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_download_item.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"

class CefBeforeDownloadCallback : public virtual CefBase {
 public:
  // Saves to download_path; an empty path with show_dialog asks the user with a save-as
  // dialog that proposes the suggested name.
  virtual void Continue(const CefString& download_path, bool show_dialog) = 0;
};

class CefDownloadItemCallback : public virtual CefBase {
 public:
  virtual void Cancel() = 0;
};

class CefDownloadHandler : public virtual CefBase {
 public:
  // A download starts; it goes on only once callback->Continue was called (now or later).
  virtual void OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                                const CefString& suggested_name,
                                CefRefPtr<CefBeforeDownloadCallback> callback) = 0;
  virtual void OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                                 CefRefPtr<CefDownloadItemCallback> callback) {
    (void)browser;
    (void)download_item;
    (void)callback;
  }
};
