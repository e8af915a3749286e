// CefBrowserHost::CreateBrowser: asked from any thread, carried out on the UI thread.
#include "RuntimeBrowser.h"
#include "RuntimeState.h"
#include "runtime/cef_task.h"

namespace {

// Carries a browser request over to the UI thread: the entry point copies the arguments into a
// task and posts it, and the task creates the browser and starts it on the URL. The caller learns
// only whether posting worked, not whether a browser came of it.
class CCreateBrowserTask : public CefTask {
 public:
  CCreateBrowserTask(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                     const CefBrowserSettings& settings)
      : m_windowInfo(windowInfo), m_client(client), m_strUrl(url), m_settings(settings) {}

  void Execute() override {
    if (!CRuntimeState::Get().IsInitialized()) return;  // shut down meanwhile
    CefRefPtr<CRuntimeBrowser> browser = CRuntimeBrowser::Create(m_windowInfo, m_client, m_settings, nullptr, nullptr);
    if (browser) browser->Start(m_strUrl);
    // Drops the client once the work is done, even if something still holds the task; the early
    // return leaves that to the destructor.
    m_client = nullptr;
  }

 private:
  const CefWindowInfo m_windowInfo;
  CefRefPtr<CefClient> m_client;
  const CefString m_strUrl;
  const CefBrowserSettings m_settings;

  IMPLEMENT_REFCOUNTING(CCreateBrowserTask);
};

}  // namespace

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings& settings,
                                   CefRefPtr<CefRequestContext> request_context) {
  // Every context is the global one here (see cef_request_context.h).
  (void)request_context;
  // Refused here, the caller gets false at once.
  if (!client || !CRuntimeState::Get().IsInitialized()) return false;
  return CefPostTask(TID_UI, new CCreateBrowserTask(windowInfo, client, url, settings));
}
