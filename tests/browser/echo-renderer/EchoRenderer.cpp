// A renderer module for the browser tests: a program entry whose renderer application
// answers every message from the browser process with "echo", its arguments followed by
// the render-process callbacks it has seen so far, so a test can check both directions and
// the order of those callbacks. Linked with the runtime's renderer side as the program's
// own module is.
#include <string>
#include <vector>

#include "runtime/cef_app.h"
#include "win32/kernel.h"
#include "win32/winmain.h"

namespace {

class CEchoApp : public CefApp, public CefRenderProcessHandler {
 public:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  void OnRenderThreadCreated(CefRefPtr<CefListValue>) override { m_seen.push_back("RenderThreadCreated"); }
  void OnWebKitInitialized() override { m_seen.push_back("WebKitInitialized"); }
  void OnBrowserCreated(CefRefPtr<CefBrowser>) override { m_seen.push_back("BrowserCreated"); }
  void OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefV8Context> context) override {
    // Once per document is enough for the record; the context must be the current one here.
    const bool bCurrent = CefV8Context::GetCurrentContext() && CefV8Context::GetCurrentContext()->IsSame(context);
    const std::string strEntry = std::string("ContextCreated ") + (frame->IsMain() ? "main" : "sub") +
                                 (bCurrent ? "" : " not-current");
    if (m_seen.empty() || m_seen.back() != strEntry) m_seen.push_back(strEntry);
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    CefRefPtr<CefProcessMessage> answer = CefProcessMessage::Create("echo");
    CefRefPtr<CefListValue> in = message->GetArgumentList();
    CefRefPtr<CefListValue> out = answer->GetArgumentList();
    out->SetString(0, message->GetName());
    out->SetString(1, source_process == PID_BROWSER ? "from-browser" : "from-elsewhere");
    for (size_t i = 0; i < in->GetSize(); ++i) out->SetString(out->GetSize(), in->GetString(i));
    for (const std::string& strSeen : m_seen) out->SetString(out->GetSize(), strSeen);
    browser->SendProcessMessage(PID_BROWSER, answer);
    return true;
  }

 private:
  std::vector<std::string> m_seen;
  IMPLEMENT_REFCOUNTING(CEchoApp);
};

}  // namespace

int wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int) {
  CefRefPtr<CefApp> app = new CEchoApp();
  return CefExecuteProcess(CefMainArgs(hInstance), app, nullptr);
}
