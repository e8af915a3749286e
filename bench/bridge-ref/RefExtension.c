/* The reference's web extension: the least a page needs to reach its view. On every
 * window-object-cleared it installs window.JsCallWindowsClient(name, arg), the name the bench
 * page calls, which sends one WebKitUserMessage "jsCallMsg" (name, arg) to the view and
 * returns "ReceiveOk" at once, as the bridge's function does, so that the page does the same
 * work on both sides; the view answers by evaluating script in the page. No layer of ours
 * sits in between, so the round trip it gives is what WebKit itself costs. */
#include <webkit2/webkit-web-extension.h>

static char* SendCall(const char* pszName, const char* pszArg, gpointer pPage) {
  WebKitUserMessage* pMessage =
      webkit_user_message_new("jsCallMsg", g_variant_new("(ss)", pszName ? pszName : "", pszArg ? pszArg : ""));
  webkit_web_page_send_message_to_view(WEBKIT_WEB_PAGE(pPage), pMessage, NULL, NULL, NULL);
  /* The engine takes the returned string over. */
  return g_strdup("ReceiveOk");
}

static void OnWindowObjectCleared(WebKitScriptWorld* pWorld, WebKitWebPage* pPage, WebKitFrame* pFrame,
                                  gpointer pUnused) {
  (void)pUnused;
  if (!webkit_frame_is_main_frame(pFrame)) return;
  JSCContext* pContext = webkit_frame_get_js_context_for_script_world(pFrame, pWorld);
  JSCValue* pFunction = jsc_value_new_function(pContext, "JsCallWindowsClient", G_CALLBACK(SendCall), pPage, NULL,
                                               G_TYPE_STRING, 2, G_TYPE_STRING, G_TYPE_STRING);
  JSCValue* pGlobal = jsc_context_get_global_object(pContext);
  jsc_value_object_set_property(pGlobal, "JsCallWindowsClient", pFunction);
  g_object_unref(pGlobal);
  g_object_unref(pFunction);
  g_object_unref(pContext);
}

G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* pExtension) {
  (void)pExtension;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                   NULL);
}
