// The runtime's UI thread: the thread that brought the runtime up (GTK's main thread).
#pragma once

// Called by CefInitialize on its own thread once the runtime is up, and by CefShutdown.
void RuntimeClaimUiThread();
void RuntimeReleaseUiThread();
