#include "RendererObjects.h"

#include <unistd.h>

#include <string>

#include "ProcessWire.h"
#include "ScriptContexts.h"

CRendererFrame::CRendererFrame(CRendererBrowser* pBrowser, WebKitFrame* pFrame)
    : m_pBrowser(pBrowser), m_pFrame(pFrame), m_nId(static_cast<int64>(webkit_frame_get_id(pFrame))),
      m_bMain(webkit_frame_is_main_frame(pFrame)) {}

void CRendererFrame::LoadRequest(CefRefPtr<CefRequest> request) {
  if (request) LoadURL(request->GetURL());
}

// Loads go through the frame's own script, the only way the web process has to start one.
void CRendererFrame::LoadURL(const CefString& url) {
  if (!m_pFrame) return;
  CGObjectRef<JSCContext> context = CGObjectRef<JSCContext>::Adopt(webkit_frame_get_js_context(m_pFrame));
  CGObjectRef<JSCValue> location =
      CGObjectRef<JSCValue>::Adopt(jsc_context_evaluate(context.Get(), "window.location", -1));
  CGObjectRef<JSCValue> target =
      CGObjectRef<JSCValue>::Adopt(jsc_value_new_string(context.Get(), url.ToString().c_str()));
  jsc_value_object_set_property(location.Get(), "href", target.Get());
}

// Alternate content is the browser process's (CefFrame::LoadString there).
void CRendererFrame::LoadString(const CefString& string_val, const CefString& url) {
  (void)string_val;
  (void)url;
}

void CRendererFrame::ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) {
  if (!m_pFrame) return;
  CGObjectRef<JSCContext> context = CGObjectRef<JSCContext>::Adopt(webkit_frame_get_js_context(m_pFrame));
  const std::string strCode = code.ToString();
  const std::string strUrl = script_url.ToString();
  CGObjectRef<JSCValue> result = CGObjectRef<JSCValue>::Adopt(jsc_context_evaluate_with_source_uri(
      context.Get(), strCode.data(), static_cast<gssize>(strCode.size()), strUrl.empty() ? nullptr : strUrl.c_str(),
      start_line > 0 ? static_cast<guint>(start_line) : 1u));
  // An error is the page's: it is not the caller's to see.
  jsc_context_clear_exception(context.Get());
}

CefRefPtr<CefFrame> CRendererFrame::GetParent() {
  // The engine's web process API names no parent: a sub-frame is given the main frame.
  if (m_bMain || !m_pBrowser) return nullptr;
  return m_pBrowser->GetMainFrame();
}

CefString CRendererFrame::GetURL() {
  const gchar* pszUri = m_pFrame ? webkit_frame_get_uri(m_pFrame) : nullptr;
  return CefString(pszUri ? pszUri : "");
}

CefRefPtr<CefBrowser> CRendererFrame::GetBrowser() { return m_pBrowser; }

guint64 CRendererFrame::Document() const {
  auto* pContext = static_cast<CRendererContext*>(m_context.get());
  return pContext ? pContext->Document() : 0;
}

namespace {

// The process id in the high half keeps numbers apart when the engine moves a page to another
// web process; none is ever 0.
guint64 NextDocumentNumber() {
  static guint32 s_nLast = 0;
  return (static_cast<guint64>(static_cast<guint32>(getpid())) << 32) | ++s_nLast;
}

}  // namespace

CRendererContext::CRendererContext(JSCContext* pContext, CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   const std::string& strDocumentUrl)
    : m_context(CGObjectRef<JSCContext>::Ref(pContext)), m_browser(browser),
      m_frame(frame), m_nDocument(NextDocumentNumber()), m_strDocumentUrl(strDocumentUrl) {}

CefRefPtr<CefV8Value> CRendererContext::GetGlobal() {
  if (!m_bValid) return nullptr;
  auto global = CGObjectRef<JSCValue>::Adopt(jsc_context_get_global_object(m_context.Get()));
  return RuntimeWrapJscValue(global.Get());
}

bool CRendererContext::IsSame(CefRefPtr<CefV8Context> that) {
  auto* pThat = dynamic_cast<CRendererContext*>(that.get());
  return pThat && pThat->Engine() == Engine();
}

namespace {
int s_nLastBrowserId = 0;
}

CRendererBrowser::CRendererBrowser(WebKitWebPage* pPage) : m_pPage(pPage), m_nId(++s_nLastBrowserId) {}

void CRendererBrowser::Detach() {
  m_pPage = nullptr;
  for (auto& entry : m_frames) entry.second->Detach();
  m_frames.clear();
}

CefRefPtr<CRendererFrame> CRendererBrowser::FrameOf(WebKitFrame* pFrame) {
  if (!m_pPage || !pFrame) return nullptr;
  const guint64 nId = webkit_frame_get_id(pFrame);
  auto it = m_frames.find(nId);
  if (it == m_frames.end()) it = m_frames.emplace(nId, new CRendererFrame(this, pFrame)).first;
  if (it->second->IsMain()) m_nMainFrameId = nId;
  return it->second;
}

void CRendererBrowser::ForgetFrame(guint64 nId) {
  auto it = m_frames.find(nId);
  if (it == m_frames.end()) return;
  it->second->Detach();
  m_frames.erase(it);
}

void CRendererBrowser::SendWire(const char* pszName, GVariant* pParameters) {
  if (!m_pPage) {
    g_variant_unref(g_variant_ref_sink(pParameters));
    return;
  }
  webkit_web_page_send_message_to_view(m_pPage, webkit_user_message_new(pszName, pParameters), nullptr, nullptr,
                                       nullptr);
}

// The main frame as its first window object showed it (the engine's own accessor is on its
// way out); none before the page has had a document.
CefRefPtr<CefFrame> CRendererBrowser::GetMainFrame() { return GetFrame(static_cast<int64>(m_nMainFrameId)); }

CefRefPtr<CefFrame> CRendererBrowser::GetFrame(int64 identifier) {
  auto it = m_frames.find(static_cast<guint64>(identifier));
  return it == m_frames.end() ? nullptr : it->second.get();
}

CefRefPtr<CefFrame> CRendererBrowser::GetFrame(const CefString& name) {
  return name.empty() ? GetMainFrame() : nullptr;
}

void CRendererBrowser::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  identifiers.clear();
  for (const auto& entry : m_frames) identifiers.push_back(static_cast<int64>(entry.first));
}

bool CRendererBrowser::SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) {
  if (target_process != PID_BROWSER || !message || !m_pPage) return false;
  CefRefPtr<CefFrame> sender;
  CefRefPtr<CefV8Context> script = CefV8Context::GetCurrentContext();
  // Script of a window the runtime has let go (its document is gone; another document kept a
  // function of it) has no context any more, and is nobody's to speak for.
  if (!script && RuntimeCurrentJscContext()) return false;
  if (script && !(script->GetBrowser() && script->GetBrowser()->IsSame(this))) script = nullptr;
  if (script) {
    // Page script of a document its frame no longer holds (another frame kept its window)
    // speaks for nobody: the frame's address is now another document's.
    sender = script->GetFrame();
    if (!script->IsValid() || !sender || !sender->IsValid() || !sender->GetV8Context() ||
        !sender->GetV8Context()->IsSame(script))
      return false;
  } else {
    sender = GetMainFrame();
    if (!sender) return false;
    script = sender->GetV8Context();
  }
  // A frame without a document yet sends as nobody: the browser side drops document 0.
  auto* pContext = static_cast<CRendererContext*>(script.get());
  SendWire(kWireProcessMessage,
           WireEncodeMessage(message, static_cast<guint64>(sender->GetIdentifier()), pContext ? pContext->Document() : 0,
                             pContext ? pContext->DocumentUrl() : std::string(), sender->IsMain()));
  return true;
}
