// Builds the one web context of the browser process from the runtime settings and the
// browser command line.
#pragma once

#include "RuntimeState.h"

// Main thread, after GTK is up. Fills the data manager, the context and what was applied to
// them into setup; false (setup untouched) when WebKit gives no context.
bool CreateWebContext(const CefSettings& settings, const CefCommandLine& commandLine,
                      RuntimeSetup& setup);

// Main thread. Drops the references CreateWebContext took; safe on an empty setup.
void ReleaseWebContext(RuntimeSetup& setup);
