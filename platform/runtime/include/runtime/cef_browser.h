// A browser and its host. Browser objects are the runtime's: they come to the client in
// OnAfterCreated and in every later callback. Every operation is for the UI thread unless
// it says otherwise.
#pragma once

#include <vector>

#include "runtime/cef_base.h"
#include "runtime/cef_frame.h"
#include "runtime/cef_process_message.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_request_context.h"
#include "runtime/cef_string.h"
#include "runtime/cef_types.h"
#include "runtime/cef_types_wrappers.h"
#include "runtime/cef_win.h"

class CefBrowserHost;
class CefClient;

class CefBrowser : public virtual CefBase {
 public:
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
  virtual bool CanGoForward() = 0;
  virtual void GoForward() = 0;
  virtual bool IsLoading() = 0;
  virtual void Reload() = 0;
  virtual void ReloadIgnoreCache() = 0;
  virtual void StopLoad() = 0;
  // Unique in the process, from 1.
  virtual int GetIdentifier() = 0;
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  virtual bool IsPopup() = 0;
  virtual bool HasDocument() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFocusedFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFrame(int64 identifier) = 0;
  virtual CefRefPtr<CefFrame> GetFrame(const CefString& name) = 0;
  virtual size_t GetFrameCount() = 0;
  virtual void GetFrameIdentifiers(std::vector<int64>& identifiers) = 0;
  virtual void GetFrameNames(std::vector<CefString>& names) = 0;
  // From a renderer to PID_BROWSER; the browser process sends nothing and answers false.
  virtual bool SendProcessMessage(CefProcessId target_process,
                                  CefRefPtr<CefProcessMessage> message) = 0;
};

class CefBrowserHost : public virtual CefBase {
 public:
  // Any thread. Asks for a browser: its native window (a child of windowInfo.parent_window
  // at the given rectangle, or a window of its own) is made on the UI thread, the client
  // hears of the browser in OnAfterCreated, then url starts loading. False when the runtime
  // is not up or no client is given; then nothing is created. request_context may be none
  // (the global context).
  static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                            const CefString& url, const CefBrowserSettings& settings,
                            CefRefPtr<CefRequestContext> request_context);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Asks the client (DoClose) and, unless it says it handles the close itself, destroys the
  // native window; force_close skips the question.
  virtual void CloseBrowser(bool force_close) = 0;
  virtual void SetFocus(bool focus) = 0;
  virtual void SetWindowVisibility(bool visible) = 0;
  // The browser's native window; destroying it closes the browser. Null once closed.
  virtual CefWindowHandle GetWindowHandle() = 0;
  virtual CefWindowHandle GetOpenerWindowHandle() = 0;
  virtual CefRefPtr<CefClient> GetClient() = 0;
  virtual CefRefPtr<CefRequestContext> GetRequestContext() = 0;
  virtual double GetZoomLevel() = 0;
  virtual void SetZoomLevel(double zoomLevel) = 0;
};
