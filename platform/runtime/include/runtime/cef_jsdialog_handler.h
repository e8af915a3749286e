// A page's script dialogs: alert, confirm, prompt and the leave-page question. UI thread.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"
#include "runtime/cef_types.h"

class CefJSDialogCallback : public virtual CefBase {
 public:
  virtual void Continue(bool success, const CefString& user_input) = 0;
};

class CefJSDialogHandler : public virtual CefBase {
 public:
  typedef cef_jsdialog_type_t JSDialogType;

  // False: the runtime shows its own dialog.
  virtual bool OnJSDialog(CefRefPtr<CefBrowser> browser, const CefString& origin_url,
                          const CefString& accept_lang, JSDialogType dialog_type,
                          const CefString& message_text, const CefString& default_prompt_text,
                          CefRefPtr<CefJSDialogCallback> callback, bool& suppress_message) {
    (void)browser;
    (void)origin_url;
    (void)accept_lang;
    (void)dialog_type;
    (void)message_text;
    (void)default_prompt_text;
    (void)callback;
    (void)suppress_message;
    return false;
  }
  // False: the runtime asks its own leave-or-reload question.
  virtual bool OnBeforeUnloadDialog(CefRefPtr<CefBrowser> browser, const CefString& message_text,
                                    bool is_reload, CefRefPtr<CefJSDialogCallback> callback) {
    (void)browser;
    (void)message_text;
    (void)is_reload;
    (void)callback;
    return false;
  }
  virtual void OnResetDialogState(CefRefPtr<CefBrowser> browser) { (void)browser; }
  virtual void OnDialogClosed(CefRefPtr<CefBrowser> browser) { (void)browser; }
};
