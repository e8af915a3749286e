// The shell's special folders: the per-user application-data folder, where programs keep
// their settings, and the per-user folder of browser caches.
#pragma once

#include "win32/types.h"

#define CSIDL_APPDATA 0x001a
#define CSIDL_INTERNET_CACHE 0x0020
// Or-ed into the folder's value: the folder is made when it does not exist yet.
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// CSIDL_APPDATA is $XDG_CONFIG_HOME when it is an absolute path, else ~/.config (the home
// folder from $HOME, else the user database); CSIDL_INTERNET_CACHE likewise $XDG_CACHE_HOME,
// else ~/.cache. pszPath (MAX_PATH characters) receives it
// without a trailing "/". S_OK; E_FAIL when the folder does not exist (and
// CSIDL_FLAG_CREATE did not make it, with its missing parents, for the user alone) or cannot
// be named, or its name does not fit; E_INVALIDARG for any other folder, a token, or no
// buffer. Both SHGFP_TYPE values name the same folder.
HRESULT WINAPI SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
