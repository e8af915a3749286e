// The program's start-up sequence and the steps it is made of. Every step runs on the main
// thread; all but the last (the login window and its message loop) before the runtime or any
// worker thread exists.
#pragma once

#include "app/ClientContext.h"
#include "kit/DuiString.h"
#include "runtime/cef_app.h"
#include "win32/types.h"

// The browser process's exit code when the login window could not be created.
inline constexpr int kExitNoLoginWindow = 1;

// The whole run: returns the runtime's exit code in a sub-process, 0 in the browser process
// (kExitNoLoginWindow when there was no login window to run the loop for).
int RunZQGame(HINSTANCE hInstance);

// Creates the login window, centres, shows and focuses it and runs the message loop until the
// window is destroyed. False, with one line on standard error, when the window could not be
// created: the loop would wait for a quit message nothing posts.
bool RunLoginWindow();

// Folder of the executable, without a trailing separator.
DuiLib::CDuiString GetProgramFolder();

// [INFO] gamename of k7zq_total_info.ini in the folder given (the program folder, or the
// per-user one, app/ProgramFiles.h): "null" when the file does not exist, "" when it exists
// without the key.
DuiLib::CDuiString ReadGameName(LPCTSTR pszProgramFolder);

// Config.ini at start: counts the start, adds [GameInfo] Version when the file lacks it, runs
// the cache cleaner when asked to and clears the request once the cache is empty; on a first
// start puts the file in place whole, with its three values, in one step.
void ApplyConfigIni(CClientContext& context, LPCTSTR pszConfigPath);

// The runtime settings of the browser process.
void FillRuntimeSettings(CefSettings& settings, const DuiLib::CDuiString& strCacheDir);
