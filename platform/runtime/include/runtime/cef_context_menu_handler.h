// A browser's context menu. UI thread.
#pragma once

#include "runtime/cef_base.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_menu_model.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"
#include "runtime/cef_types.h"

// Where the menu was asked for.
class CefContextMenuParams : public virtual CefBase {
 public:
  typedef cef_context_menu_type_flags_t TypeFlags;

  virtual int GetXCoord() = 0;
  virtual int GetYCoord() = 0;
  virtual TypeFlags GetTypeFlags() = 0;
  virtual CefString GetLinkUrl() = 0;
  virtual CefString GetSourceUrl() = 0;
  virtual CefString GetPageUrl() = 0;
  virtual CefString GetFrameUrl() = 0;
  virtual CefString GetSelectionText() = 0;
  virtual bool IsEditable() = 0;
};

class CefRunContextMenuCallback : public virtual CefBase {
 public:
  virtual void Continue(int command_id, cef_event_flags_t event_flags) = 0;
  virtual void Cancel() = 0;
};

class CefContextMenuHandler : public virtual CefBase {
 public:
  typedef cef_event_flags_t EventFlags;

  // The runtime's menu, about to be shown; the model may be changed here.
  virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) {
    (void)browser;
    (void)frame;
    (void)params;
    (void)model;
  }
  // False: the runtime shows the menu itself.
  virtual bool RunContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model,
                              CefRefPtr<CefRunContextMenuCallback> callback) {
    (void)browser;
    (void)frame;
    (void)params;
    (void)model;
    (void)callback;
    return false;
  }
  // An item was chosen; false lets the runtime carry out its own command.
  virtual bool OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefContextMenuParams> params, int command_id,
                                    EventFlags event_flags) {
    (void)browser;
    (void)frame;
    (void)params;
    (void)command_id;
    (void)event_flags;
    return false;
  }
  virtual void OnContextMenuDismissed(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame) {
    (void)browser;
    (void)frame;
  }
};
