// A frame of a page: the main frame, or a sub-frame the renderer side reports. Frame objects
// are the runtime's; every operation is for the UI thread.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_request.h"
#include "runtime/cef_string.h"
#include "runtime/cef_types.h"

class CefBrowser;
class CefV8Context;  // the renderer side's (script contexts live in the renderer)

class CefFrame : public virtual CefBase {
 public:
  // False once the browser is closed, or for a sub-frame that has gone; the other operations
  // then do nothing and answer empty.
  virtual bool IsValid() = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual void Delete() = 0;
  virtual void SelectAll() = 0;
  virtual void LoadRequest(CefRefPtr<CefRequest> request) = 0;
  virtual void LoadURL(const CefString& url) = 0;
  // Shows the markup as the frame's page while the address stays url (an error page for a
  // URL that failed keeps reporting that URL).
  virtual void LoadString(const CefString& string_val, const CefString& url) = 0;
  // Runs the script in the frame's page; errors name script_url and count lines from
  // start_line. Nothing is returned to the caller.
  virtual void ExecuteJavaScript(const CefString& code, const CefString& script_url,
                                 int start_line) = 0;
  virtual bool IsMain() = 0;
  virtual bool IsFocused() = 0;
  virtual CefString GetName() = 0;
  // Unique within the browser; the main frame's stays the same across navigations.
  virtual int64 GetIdentifier() = 0;
  // None for the main frame.
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  virtual CefString GetURL() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // In the renderer only: the frame's script context; none in the browser process.
  virtual CefRefPtr<CefV8Context> GetV8Context() = 0;
};
