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

  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(kBridgeMessageName);
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetSize(arguments.size());
  size_t nBytes = 0;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const CefString value = arguments[i] ? arguments[i]->GetStringValue() : CefString();
    // No command carries more than a few addresses; a call this large would only make the
    // browser process hold it (20 calls of 20 MB took it from 189 to 346 MB). It is dropped
    // here, and the page is not told "ReceiveOk".
    nBytes += value.length() * sizeof(char16_t);
    if (nBytes > kBridgeMaxArgumentBytes) return true;
    list->SetString(i, value);
  }

  // The page has its answer before the browser process sees the message.
  retval = CefV8Value::CreateString(kBridgeReceiveOk);

  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  CefRefPtr<CefBrowser> browser = context ? context->GetBrowser() : nullptr;
  if (browser) browser->SendProcessMessage(PID_BROWSER, message);
  return true;
}
