#include "bridge/BrowserV8Handler.h"

#include "runtime/cef_browser.h"
#include "runtime/cef_process_message.h"

namespace {

const char kFunctionName[] = "JsCallWindowsClient";
const char kMessageName[] = "jsCallMsg";
const char kReceiveOk[] = "ReceiveOk";

}  // namespace

bool CBrowserV8Handler::Execute(const CefString& name, CefRefPtr<CefV8Value> object,
                                const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                                CefString& exception) {
  (void)object;
  (void)exception;
  if (name != CefString(kFunctionName)) return false;
  if (arguments.size() < 2) return true;

  // The page has its answer before the browser process sees the message.
  retval = CefV8Value::CreateString(kReceiveOk);

  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kMessageName);
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetSize(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i)
    list->SetString(i, arguments[i] ? arguments[i]->GetStringValue() : CefString());

  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
  if (browser) browser->SendProcessMessage(PID_BROWSER, message);
  return true;
}
