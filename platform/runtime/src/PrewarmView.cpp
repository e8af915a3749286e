#include "PrewarmView.h"

#include "win32/GObjectHolder.h"
#include "ViewSettings.h"

namespace {

// Touched on the UI thread only, between CefInitialize and the first browser (or CefShutdown).
CGObjectRef<WebKitWebView>& Held() {
  static CGObjectRef<WebKitWebView>* s_pHeld = new CGObjectRef<WebKitWebView>();
  return *s_pHeld;
}

}  // namespace

void StartPrewarmView(WebKitWebContext* pContext) {
  if (!pContext || Held().Get()) return;
  // A view of the context's own, not a related one: it is the first, and it is what makes
  // the engine start the web process now rather than at the first browser's load. It has the
  // settings a browser gets by default: with the engine's own policy the process would also
  // set up accelerated drawing, which measured slower to start and which the browser then
  // does not use.
  auto settings = CGObjectRef<WebKitSettings>::Adopt(NewViewSettings(CefBrowserSettings()));
  GtkWidget* pView =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", pContext, "settings", settings.Get(), nullptr));
  Held() = CGObjectRef<WebKitWebView>::Sink(WEBKIT_WEB_VIEW(pView));
  webkit_web_view_load_uri(Held().Get(), "about:blank");
}

WebKitWebView* PrewarmView() { return Held().Get(); }

void DropPrewarmView() {
  // Never placed in a container: the last reference finalises the widget.
  Held().Reset();
}
