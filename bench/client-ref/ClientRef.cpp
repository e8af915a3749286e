// zqgame-client-ref URL [--acceleration never|default] [--size WxH]: bench_client's bare
// reference. One GTK window holding one WebKit web view, which loads URL and follows wherever
// the page goes; nothing else. It runs until it is killed: bench_client takes every figure
// from outside (the window's map from the X server, the loads from the page's own reports).
// The policy is WebKit's hardware-acceleration policy of the view: "default" leaves WebKit's.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* pszUrl = nullptr;
  const char* pszPolicy = "default";
  int nWidth = 1496, nHeight = 775;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--acceleration") == 0 && i + 1 < argc) {
      pszPolicy = argv[++i];
    } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &nWidth, &nHeight) != 2) nWidth = 1496, nHeight = 775;
    } else {
      pszUrl = argv[i];
    }
  }
  if (!pszUrl || (std::strcmp(pszPolicy, "never") != 0 && std::strcmp(pszPolicy, "default") != 0)) {
    std::fprintf(stderr, "usage: zqgame-client-ref URL [--acceleration never|default] [--size WxH]\n");
    return 2;
  }
  GtkWidget* pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(pWindow), nWidth, nHeight);
  g_signal_connect(pWindow, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  WebKitSettings* pSettings = webkit_settings_new();
  if (std::strcmp(pszPolicy, "never") == 0)
    webkit_settings_set_hardware_acceleration_policy(pSettings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  GtkWidget* pView = webkit_web_view_new_with_settings(pSettings);
  g_object_unref(pSettings);
  gtk_container_add(GTK_CONTAINER(pWindow), pView);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(pView), pszUrl);
  gtk_widget_show_all(pWindow);
  gtk_main();
  return 0;
}
