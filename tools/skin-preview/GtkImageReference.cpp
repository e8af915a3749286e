// zqgame-gtk-image-ref <image.png>: a bare GTK window showing one image, nothing else. It
// prints its memory figures (from /proc) when GTK has drawn the window for the first time and
// exits: the reference the start-up measurement compares the login window with.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "ProcStatus.h"

namespace {

gboolean Quit(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

// After the window's own drawing: the frame is complete once this handler runs.
gboolean OnDrawn(GtkWidget*, cairo_t*, gpointer pData) {
  auto* pbReported = static_cast<bool*>(pData);
  if (!*pbReported) {
    *pbReported = true;
    PrintFirstPaintMemory();
    std::fflush(stdout);
    g_idle_add(Quit, nullptr);
  }
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zqgame-gtk-image-ref <image.png>\n");
    return 2;
  }
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return 1;
  GtkWidget* pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(pWindow), FALSE);
  GtkWidget* pImage = gtk_image_new_from_file(argv[1]);
  gtk_container_add(GTK_CONTAINER(pWindow), pImage);
  bool bReported = false;
  g_signal_connect_after(pWindow, "draw", G_CALLBACK(OnDrawn), &bReported);
  g_signal_connect(pWindow, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_window_set_position(GTK_WINDOW(pWindow), GTK_WIN_POS_CENTER);
  gtk_widget_show_all(pWindow);
  gtk_main();
  return 0;
}
