// The desktop session's message bus, which the tray and the hot keys reach the desktop's
// services on.
#pragma once

#include <gio/gio.h>

// The session bus (one connection for the process), or null when the session has none. GIO
// would otherwise try to start a bus through X11 for the call, which no desktop service
// listens on. Window thread only.
GDBusConnection* Win32SessionBus();
