// The widget behind every window's client area: a GtkFixed with its own GDK window (so that
// it gets its own events, clips its children and can be painted alone) that asks for no size
// of its own. Children may then lie partly outside it, as child windows may on Windows,
// without forcing the top-level window to grow.
#pragma once

#include <gtk/gtk.h>

GtkWidget* Win32NewClientArea();
// A widget (a web view, say) that always covers the whole client area.
void Win32AreaSetFill(GtkWidget* pArea, GtkWidget* pFill);
