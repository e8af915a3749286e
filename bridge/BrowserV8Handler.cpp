#include "bridge/BrowserV8Handler.h"

#include "bridge/BridgeProtocol.h"
#include "runtime/cef_browser.h"
#include "runtime/cef_process_message.h"

bool CBrowserV8Handler::Execute(const CefString& name, CefRefPtr<CefV8Value> object,
                                const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                                CefString& exception) {
  (void)object;
  (void)exception;
  if (name != CefString(kBridgeFunctionName)) return false;
  if (arguments.size() < 2) return true;

  // The page has its answer before the browser process sees the message.
  retval = CefV8Value::CreateString(kBridgeReceiveOk);

  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kBridgeMessageName);
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetSize(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i)
    list->SetString(i, arguments[i] ? arguments[i]->GetStringValue() : CefString());

  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
  if (browser) browser->SendProcessMessage(PID_BROWSER, message);
  return true;
}
