// The script-dialog hook: a computer-based-training hook on the host window's thread that
// shows the runtime's English confirmation dialogs in Chinese (title, leave-or-reload question,
// OK and Cancel).
#pragma once

#include "win32/types.h"
#include "win32/user.h"

// The one recorded hook; null when none is recorded.
extern HHOOK g_hDialogHook;

LRESULT CALLBACK DialogHookProc(int nCode, WPARAM wParam, LPARAM lParam);
// Installs one more hook for the calling thread and records it (an earlier one stays
// installed, unrecorded).
void InstallDialogHook();
// Removes the recorded hook, if any, and clears the record.
void RemoveDialogHook();
