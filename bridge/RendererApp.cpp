#include "bridge/RendererApp.h"

#include "bridge/BridgeProtocol.h"
#include "win32/kernel.h"

CRendererApp::CRendererApp() : m_V8Handler(new CBrowserV8Handler()) {}

void CRendererApp::OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                    CefRefPtr<CefV8Context> context) {
  (void)browser;
  (void)frame;
  OutputDebugStringW(L"ClientAppRenderer::OnContextCreated, create window binding\r\n");
  if (!context) return;
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction(kBridgeFunctionName, m_V8Handler.get());
  if (global && function) global->SetValue(kBridgeFunctionName, function, V8_PROPERTY_ATTRIBUTE_NONE);
}
