// A page's alert, confirm and leave-page question: the client's script-dialog handler is
// asked first; unless it takes the dialog, the runtime shows its own through the Win32
// layer's message box (a "#32770" window with English texts), so that a CBT hook on the UI
// thread sees it as it would on the real platform.
#include <string>
#include <utility>

#include "RuntimeBrowser.h"
#include "win32/user.h"

namespace {

// Answers a dialog the client took, now or later; the engine waits for it meanwhile.
class CDialogCallback : public CefJSDialogCallback {
 public:
  explicit CDialogCallback(WebKitScriptDialog* pDialog) : m_pDialog(webkit_script_dialog_ref(pDialog)) {}
  ~CDialogCallback() override {
    // Never answered: the page gets the cancel answer.
    if (m_pDialog) Answer(false, CefString());
  }
  void Continue(bool success, const CefString& user_input) override {
    if (m_pDialog) Answer(success, user_input);
  }
  // The signal returned: from now on an answer must close the dialog itself.
  void SignalReturned() { m_bInSignal = false; }

 private:
  void Answer(bool bSuccess, const CefString& input) {
    WebKitScriptDialog* pDialog = std::exchange(m_pDialog, nullptr);
    switch (webkit_script_dialog_get_dialog_type(pDialog)) {
      case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(pDialog, bSuccess);
        break;
      case WEBKIT_SCRIPT_DIALOG_PROMPT:
        webkit_script_dialog_prompt_set_text(pDialog, bSuccess ? input.ToString().c_str() : nullptr);
        break;
      case WEBKIT_SCRIPT_DIALOG_ALERT:
        break;
    }
    // Inside the signal the engine completes the dialog when the handler returns; closing it
    // there as well would complete it twice.
    if (!m_bInSignal) webkit_script_dialog_close(pDialog);
    webkit_script_dialog_unref(pDialog);
  }

  WebKitScriptDialog* m_pDialog;
  bool m_bInSignal = true;
  IMPLEMENT_REFCOUNTING(CDialogCallback);
};

}  // namespace

bool CRuntimeBrowser::OnScriptDialog(WebKitScriptDialog* pDialog) {
  // No text field in the layer's dialogs: prompts keep the engine's own dialog for now.
  if (webkit_script_dialog_get_dialog_type(pDialog) == WEBKIT_SCRIPT_DIALOG_PROMPT) return FALSE;
  CefRefPtr<CDialogCallback> callback = new CDialogCallback(pDialog);
  AnswerScriptDialog(pDialog, callback.get());
  // Held by the client for a later answer: that answer must close the dialog. Otherwise the
  // last release below answers it (cancel, unless answered already) while still inside.
  if (!callback->HasOneRef()) callback->SignalReturned();
  return TRUE;
}

void CRuntimeBrowser::AnswerScriptDialog(WebKitScriptDialog* pDialog, CefRefPtr<CefJSDialogCallback> callback) {
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(pDialog);

  const CefString message(webkit_script_dialog_get_message(pDialog));
  const char* pszUri = webkit_web_view_get_uri(m_view.Get());
  const std::string strOrigin = pszUri ? pszUri : "";
  if (CefRefPtr<CefJSDialogHandler> handler = client->GetJSDialogHandler()) {
    if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
      if (handler->OnBeforeUnloadDialog(this, message, false, callback)) return;
    } else {
      bool bSuppress = false;
      const cef_jsdialog_type_t cefType = type == WEBKIT_SCRIPT_DIALOG_ALERT ? JSDIALOGTYPE_ALERT : JSDIALOGTYPE_CONFIRM;
      if (handler->OnJSDialog(this, strOrigin, CefString(), cefType, message, CefString(), callback, bSuppress))
        return;
      if (bSuppress) {
        callback->Continue(false, CefString());
        return;
      }
    }
  }
  if (m_bClosed) return;  // the callback's release answers the page

  std::wstring title;
  std::wstring text = message.ToWString();
  UINT uType = MB_OKCANCEL;
  switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      title = L"JavaScript Alert - ";
      uType = MB_OK;
      break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      title = L"JavaScript Confirm - ";
      text = L"Is it OK to leave/reload this page?";
      break;
    default:
      title = L"JavaScript Confirm - ";
      break;
  }
  title += CefString(strOrigin).ToWString();
  HWND hOwner = m_hWnd ? GetAncestor(m_hWnd, GA_ROOT) : nullptr;
  const int nAnswer = MessageBoxW(hOwner, text.c_str(), title.c_str(), uType);
  callback->Continue(nAnswer == IDOK, CefString());
}
