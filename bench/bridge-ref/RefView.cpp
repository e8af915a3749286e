// zqgame-bridge-ref [--calls N]: the bridge bench's reference. A bare web view loads the bench
// page (BridgePage.h), whose JsCallWindowsClient here is the reference extension's own
// function, and answers each GetMac by evaluating ReturnMac in the page with the page's
// address as the script's source URL, as the system's answer scripts are; N calls, 1,000
// unless told. The trips are timed on the view's side, as the bench page explains. When the
// page is done the program prints one line,
//   calls=N p50_us=.. p99_us=.. pss_kb=..
// where pss_kb is the Pss of this process and all its descendants (the web and network
// processes), and exits 0. Any failure prints one line on standard error and exits 1.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "../BridgePage.h"
#include "../ProcessTreeMemory.h"

namespace {

struct SState {
  WebKitWebView* pView = nullptr;
  int nCalls = 1000;
  int nExit = 1;
  std::vector<long> arrivals;  // g_get_monotonic_time() at each call's arrival, microseconds
};

double Percentile(std::vector<long> values, double dFraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t nIndex = static_cast<size_t>(dFraction * static_cast<double>(values.size() - 1) + 0.5);
  return static_cast<double>(values[std::min(nIndex, values.size() - 1)]);
}

void Finish(SState* pState) {
  std::vector<long> micros;
  for (size_t i = 1; i < pState->arrivals.size(); ++i) micros.push_back(pState->arrivals[i] - pState->arrivals[i - 1]);
  if (static_cast<int>(micros.size()) != pState->nCalls) {
    std::fprintf(stderr, "zqgame-bridge-ref: the page reported %zu round trips, not %d\n", micros.size(),
                 pState->nCalls);
  } else {
    std::printf("calls=%d p50_us=%.0f p99_us=%.0f pss_kb=%ld\n", pState->nCalls, Percentile(micros, 0.5),
                Percentile(micros, 0.99), TreePssKb(getpid()));
    std::fflush(stdout);
    pState->nExit = 0;
  }
  gtk_main_quit();
}

gboolean OnUserMessage(WebKitWebView* pView, WebKitUserMessage* pMessage, gpointer pData) {
  auto* pState = static_cast<SState*>(pData);
  if (std::strcmp(webkit_user_message_get_name(pMessage), "jsCallMsg") != 0) return FALSE;
  GVariant* pParams = webkit_user_message_get_parameters(pMessage);
  if (!pParams || !g_variant_is_of_type(pParams, G_VARIANT_TYPE("(ss)"))) return FALSE;
  const char* pszName = nullptr;
  const char* pszArg = nullptr;
  g_variant_get(pParams, "(&s&s)", &pszName, &pszArg);
  if (std::strcmp(pszName, "Done") == 0) {
    Finish(pState);
  } else {
    pState->arrivals.push_back(static_cast<long>(g_get_monotonic_time()));
    // The page's address as the script's source, as the system's answer scripts are run.
    webkit_web_view_evaluate_javascript(pView, "ReturnMac('GetMac','00-11-22-33-44-55');", -1, nullptr,
                                        webkit_web_view_get_uri(pView), nullptr, nullptr, nullptr);
  }
  return TRUE;
}

void OnInitializeExtensions(WebKitWebContext* pContext, gpointer) {
  webkit_web_context_set_web_extensions_directory(pContext, ZQ_REF_EXTENSION_DIR);
}

gboolean OnTimeout(gpointer pData) {
  std::fprintf(stderr, "zqgame-bridge-ref: the page did not finish %d round trips in time\n",
               static_cast<SState*>(pData)->nCalls);
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  SState state;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--calls") == 0) state.nCalls = std::max(1, std::atoi(argv[++i]));
  gtk_init(&argc, &argv);
  WebKitWebContext* pContext = webkit_web_context_get_default();
  g_signal_connect(pContext, "initialize-web-extensions", G_CALLBACK(OnInitializeExtensions), nullptr);
  GtkWidget* pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(pWindow), 400, 300);
  state.pView = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(pContext));
  gtk_container_add(GTK_CONTAINER(pWindow), GTK_WIDGET(state.pView));
  g_signal_connect(state.pView, "user-message-received", G_CALLBACK(OnUserMessage), &state);
  webkit_web_view_load_uri(state.pView, BridgeDataUrl(BridgePageHtml(state.nCalls)).c_str());
  gtk_widget_show_all(pWindow);
  g_timeout_add_seconds(120, OnTimeout, &state);
  gtk_main();
  return state.nExit;
}
