// The renderer module: the shared library WebKit loads into each of its web processes, from
// the folder the browser side names (see WebContextFactory.cpp). It is this runtime's
// renderer process.
//
// How it gets the system's renderer application: the module runs the program's own entry,
// wWinMain, as the Win32 layer's main() does, with the executable's path and a command line
// carrying --type=renderer. So the program's start-up runs in the web process exactly as in
// a renderer sub-process: it creates its client context, reads the role from the command
// line, creates its renderer application and hands it to CefExecuteProcess, which returns 0
// and start-up ends. CefExecuteProcess gives the application to this module first (the sink
// below), and the module keeps that reference for the process's life. The alternative, a
// factory the system would export for the module, is a name the real platform lacks, and
// would leave the program's start-up untried in the renderer role.
#include <webkit2/webkit-web-extension.h>

#include <map>
#include <string>

#include "ProcessWire.h"
#include "RendererObjects.h"
#include "ScriptContexts.h"
#include "runtime/cef_app.h"
#include "win32/ProcessIdentity.h"
#include "win32/Utf8.h"
#include "win32/kernel.h"
#include "win32/winmain.h"

namespace {

struct SRenderer {
  CefRefPtr<CefApp> app;
  CefRefPtr<CefRenderProcessHandler> handler;
  std::map<WebKitWebPage*, CefRefPtr<CRendererBrowser>> browsers;
  // The live script context of each frame, by the engine's frame identifier.
  std::map<guint64, CefRefPtr<CRendererContext>> contexts;
  // The browser side's early view in this process (0: none): no browser, never reported.
  guint64 nEarlyPage = 0;
};

SRenderer& Renderer() {
  // Never destroyed: the web process ends without tearing its module down.
  static auto* s_pRenderer = new SRenderer();
  return *s_pRenderer;
}

void KeepApplication(CefRefPtr<CefApp> application) {
  Renderer().app = application;
  Renderer().handler = application ? application->GetRenderProcessHandler() : nullptr;
}

CefRefPtr<CRendererBrowser> BrowserOf(WebKitWebPage* pPage) {
  auto it = Renderer().browsers.find(pPage);
  return it == Renderer().browsers.end() ? nullptr : it->second;
}

// The frame's current context is released: the runtime tells the handler and forgets it.
void ReleaseContext(guint64 nFrameId) {
  SRenderer& renderer = Renderer();
  auto it = renderer.contexts.find(nFrameId);
  if (it == renderer.contexts.end()) return;
  CefRefPtr<CRendererContext> context = it->second;
  renderer.contexts.erase(it);
  if (renderer.handler) {
    CScopedScriptContext scope(context->Engine(), context.get());
    renderer.handler->OnContextReleased(context->GetBrowser(), context->GetFrame(), context.get());
  }
  context->Invalidate();
  RuntimeForgetScriptContext(context->Engine());
}

struct SFrameWatch {
  WebKitWebPage* pPage;  // checked against the live browsers before use
  guint64 nFrameId;
};

// The engine dropped a frame (taken out of its page, or the page's document replaced).
void FrameFinalized(gpointer pData, GObject*) {
  auto* pWatch = static_cast<SFrameWatch*>(pData);
  ReleaseContext(pWatch->nFrameId);
  if (CefRefPtr<CRendererBrowser> browser = BrowserOf(pWatch->pPage)) {
    const bool bMain = browser->GetMainFrame() && browser->GetMainFrame()->GetIdentifier() ==
                                                      static_cast<int64>(pWatch->nFrameId);
    browser->ForgetFrame(pWatch->nFrameId);
    if (!bMain)
      browser->SendWire(kWireFrame, g_variant_new(kWireFrameType, kWireFrameGone, pWatch->nFrameId,
                                                  guint64{0}, guint64{0}, "", gint32{0}));
  }
  delete pWatch;
}

// A sub-frame's load event: its load end. The web process does not see the document's
// response; the browser side takes its status from the view's resources.
JSCValue* SubFrameLoaded(GPtrArray*, gpointer pData) {
  auto* pWatch = static_cast<SFrameWatch*>(pData);
  JSCContext* pJsc = jsc_context_get_current();
  const gint32 nStatus = 0;
  if (CefRefPtr<CRendererBrowser> browser = BrowserOf(pWatch->pPage)) {
    CefRefPtr<CefFrame> frame = browser->GetFrame(static_cast<int64>(pWatch->nFrameId));
    const std::string strUrl = frame ? frame->GetURL().ToString() : std::string();
    const guint64 nDocument = frame ? static_cast<CRendererFrame*>(frame.get())->Document() : 0;
    browser->SendWire(kWireFrame, g_variant_new(kWireFrameType, kWireFrameLoaded, pWatch->nFrameId, guint64{0},
                                                nDocument, strUrl.c_str(), nStatus));
  }
  return jsc_value_new_undefined(pJsc);
}

void FreeWatch(gpointer pData) { delete static_cast<SFrameWatch*>(pData); }

// The load listener is a function of the runtime's, given to addEventListener directly: it
// is not a property the page could see or call.
void ListenForLoad(JSCContext* pJsc, WebKitWebPage* pPage, guint64 nFrameId) {
  CGObjectRef<JSCValue> listener = CGObjectRef<JSCValue>::Adopt(
      jsc_value_new_function_variadic(pJsc, nullptr, G_CALLBACK(SubFrameLoaded), new SFrameWatch{pPage, nFrameId},
                                      FreeWatch, JSC_TYPE_VALUE));
  CGObjectRef<JSCValue> window = CGObjectRef<JSCValue>::Adopt(jsc_context_get_global_object(pJsc));
  CGObjectRef<JSCValue> result = CGObjectRef<JSCValue>::Adopt(jsc_value_object_invoke_method(
      window.Get(), "addEventListener", G_TYPE_STRING, "load", JSC_TYPE_VALUE, listener.Get(), G_TYPE_NONE));
  jsc_context_clear_exception(pJsc);
}

// A frame has a new window object: a new document (or the first script access to a fresh
// frame's empty one).
void WindowObjectCleared(WebKitScriptWorld* pWorld, WebKitWebPage* pPage, WebKitFrame* pFrame, gpointer) {
  SRenderer& renderer = Renderer();
  CefRefPtr<CRendererBrowser> browser = BrowserOf(pPage);
  if (!browser) return;
  const guint64 nFrameId = webkit_frame_get_id(pFrame);
  const bool bKnown = renderer.contexts.count(nFrameId) != 0 || browser->GetFrame(static_cast<int64>(nFrameId));
  ReleaseContext(nFrameId);
  CefRefPtr<CRendererFrame> frame = browser->FrameOf(pFrame);
  if (!bKnown) g_object_weak_ref(G_OBJECT(pFrame), FrameFinalized, new SFrameWatch{pPage, nFrameId});

  auto jsc = CGObjectRef<JSCContext>::Adopt(webkit_frame_get_js_context_for_script_world(pFrame, pWorld));
  if (!jsc) return;
  const gchar* pszUri = webkit_frame_get_uri(pFrame);
  CefRefPtr<CRendererContext> context =
      new CRendererContext(jsc.Get(), browser.get(), frame.get(), pszUri ? pszUri : "");
  renderer.contexts[nFrameId] = context;
  frame->SetContext(context.get());
  RuntimeRegisterScriptContext(context->Engine(), context.get());

  // Every new document is announced before any of its script can run, so that the browser side
  // knows which document of the frame speaks in the messages that follow. Sub-frames' loads
  // are reported from here too; the browser side sees the main frame's loads itself.
  const bool bMain = webkit_frame_is_main_frame(pFrame);
  browser->SendWire(kWireFrame, g_variant_new(kWireFrameType, bMain ? kWireFrameDocument : kWireFrameCommitted,
                                              nFrameId, guint64{0}, context->Document(), pszUri ? pszUri : "",
                                              gint32{0}));
  if (!bMain) ListenForLoad(context->Engine(), pPage, nFrameId);
  if (renderer.handler) {
    CScopedScriptContext scope(context->Engine(), context.get());
    renderer.handler->OnContextCreated(browser.get(), frame.get(), context.get());
  }
}

// Work the browser side asks for in one of this page's frames.
void FrameCommand(CRendererBrowser* pBrowser, GVariant* pParameters) {
  if (!pParameters || !g_variant_is_of_type(pParameters, G_VARIANT_TYPE(kWireFrameCommandType))) return;
  const gchar* pszAction = nullptr;
  guint64 nFrameId = 0;
  guint64 nDocument = 0;
  const gchar* pszText = nullptr;
  const gchar* pszUrl = nullptr;
  gint32 nLine = 0;
  g_variant_get(pParameters, "(&stt&s&si)", &pszAction, &nFrameId, &nDocument, &pszText, &pszUrl, &nLine);
  CefRefPtr<CefFrame> frame =
      nFrameId == kWireMainFrameId ? pBrowser->GetMainFrame() : pBrowser->GetFrame(static_cast<int64>(nFrameId));
  if (!frame) return;  // gone meanwhile, or no document yet
  // Work meant for one document (an answer to what it asked) is not for the next one the
  // frame holds, which may be another site's.
  if (nDocument != kWireAnyDocument && static_cast<CRendererFrame*>(frame.get())->Document() != nDocument) return;
  if (std::string(pszAction) == kWireFrameScript)
    frame->ExecuteJavaScript(CefString(pszText), CefString(pszUrl), nLine);
  else if (std::string(pszAction) == kWireFrameLoad)
    frame->LoadURL(CefString(pszUrl));
}

gboolean PageMessage(WebKitWebPage* pPage, WebKitUserMessage* pMessage, gpointer) {
  const char* pszName = webkit_user_message_get_name(pMessage);
  if (pszName && std::string(pszName) == kWireFrameCommand) {
    if (CefRefPtr<CRendererBrowser> browser = BrowserOf(pPage))
      FrameCommand(browser.get(), webkit_user_message_get_parameters(pMessage));
    return TRUE;
  }
  SWireMessage wire;
  if (!pszName || std::string(pszName) != kWireProcessMessage ||
      !WireDecodeMessage(webkit_user_message_get_parameters(pMessage), wire))
    return FALSE;
  CefRefPtr<CRendererBrowser> browser = BrowserOf(pPage);
  if (browser && Renderer().handler)
    Renderer().handler->OnProcessMessageReceived(browser.get(), PID_BROWSER, WireToProcessMessage(wire));
  return TRUE;
}

void PageFinalized(gpointer, GObject* pPage) {
  SRenderer& renderer = Renderer();
  auto it = renderer.browsers.find(reinterpret_cast<WebKitWebPage*>(pPage));
  if (it == renderer.browsers.end()) return;
  CefRefPtr<CRendererBrowser> browser = it->second;
  renderer.browsers.erase(it);
  browser->Detach();
  if (renderer.handler) renderer.handler->OnBrowserDestroyed(browser.get());
}

void PageCreated(WebKitWebExtension*, WebKitWebPage* pPage, gpointer) {
  if (Renderer().nEarlyPage != 0 && webkit_web_page_get_id(pPage) == Renderer().nEarlyPage) return;
  CefRefPtr<CRendererBrowser> browser = new CRendererBrowser(pPage);
  Renderer().browsers[pPage] = browser;
  g_object_weak_ref(G_OBJECT(pPage), PageFinalized, nullptr);
  g_signal_connect(pPage, "user-message-received", G_CALLBACK(PageMessage), nullptr);
  if (Renderer().handler) Renderer().handler->OnBrowserCreated(browser.get());
}

// "\"program\" --type=renderer", quoted as the Win32 layer quotes a program name.
std::wstring RendererCommandLine(const std::string& strExe) {
  return L"\"" + Win32DecodeUtf8(strExe) + L"\" --type=renderer";
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* pExtension,
                                                                               GVariant* pUserData) {
  const gchar* pszExe = nullptr;
  if (pUserData && g_variant_is_of_type(pUserData, G_VARIANT_TYPE(kWireInitType)))
    g_variant_get(pUserData, "(&st)", &pszExe, &Renderer().nEarlyPage);
  if (!pszExe || !*pszExe) {
    OutputDebugStringW(L"runtime: the renderer module was loaded without the program's path; pages stay unbound\n");
    return;
  }
  Win32AdoptProgramIdentity(pszExe, RendererCommandLine(pszExe));
  RuntimeSetRendererAppSink(KeepApplication);
  const int nExitCode = wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
  RuntimeSetRendererAppSink(nullptr);
  if (nExitCode != 0 || !Renderer().handler) {
    OutputDebugStringW(L"runtime: the program gave the renderer module no render-process handler\n");
    return;
  }

  Renderer().handler->OnRenderThreadCreated(CefListValue::Create());
  Renderer().handler->OnWebKitInitialized();
  g_signal_connect(pExtension, "page-created", G_CALLBACK(PageCreated), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(WindowObjectCleared),
                   nullptr);
}
