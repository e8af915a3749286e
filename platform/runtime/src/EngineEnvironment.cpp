#include "EngineEnvironment.h"

#include <glib.h>

void SettleEngineEnvironment() {
  // The browsers draw without the GPU unless their settings ask for it (ViewSettings.cpp), so
  // the DMA-BUF renderer has nothing to carry; left on, the engine still sets up EGL in this
  // process when the web context comes up (Mesa and its LLVM, 25-40 ms of every start before
  // the first page can load). Without it a browser that asks for acceleration is composited
  // through shared memory. A value the user set, either way, stays.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
}
