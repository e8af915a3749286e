// Start-up glue shared by the platform layers: the one place where GTK is brought up, so
// the window layer, the browser runtime and the window kit agree on the backend and never
// initialise it twice. The system's code never includes this header.
#pragma once

// Main thread only. The first call selects the X11 backend and initialises GTK; every call
// returns whether that worked (false without a display). The result is kept for the
// process's lifetime because GTK cannot be initialised a second time after a failure.
bool Win32EnsureGtk();

// Before the first Win32EnsureGtk: whether GDK's own GL starts with GTK (it does unless told).
// Without it, opening the display skips GDK's probe of GLX for its visuals, which loads and
// starts the GL driver, and no GDK GL context can be had for the process's lifetime. False once
// GTK has started: it is too late then.
bool Win32SetGtkGl(bool bEnabled);
