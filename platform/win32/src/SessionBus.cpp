#include "SessionBus.h"

#include <string>

namespace {

bool SessionHasBus() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  const char* pszRuntime = g_getenv("XDG_RUNTIME_DIR");
  if (!pszRuntime) return false;
  const std::string socket = std::string(pszRuntime) + "/bus";
  return g_file_test(socket.c_str(), G_FILE_TEST_EXISTS);
}

}  // namespace

GDBusConnection* Win32SessionBus() {
  static GDBusConnection* s_pBus = nullptr;
  static bool s_bTried = false;
  if (s_bTried) return s_pBus;
  s_bTried = true;
  if (!SessionHasBus()) return nullptr;
  GError* pError = nullptr;
  s_pBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &pError);
  if (!s_pBus) {
    g_printerr("ZQGame: no session bus (%s); tray and hot keys use X11 alone\n", pError->message);
    g_error_free(pError);
    return nullptr;
  }
  // A session bus that goes away ends the desktop's services, not the game.
  g_dbus_connection_set_exit_on_close(s_pBus, FALSE);
  return s_pBus;
}
