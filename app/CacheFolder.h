// The browser cache folder's own safety. The cleaner walks whatever the folder's path leads
// to, so the folder must be the user's own, and nobody else may be able to plant or swap a
// link in it (or swap the folder itself) while the cleaner works.
#pragma once

#include "win32/types.h"

// Creates the cache folder, not its parents, for the running user alone. An existing folder
// is left as it is (the cleaner examines it before working in it). A bare name is refused: it
// would name a folder below wherever the program was started. True when the folder exists
// afterwards.
bool CreateCacheFolder(LPCWSTR pszFolder);

// Why the cleaner must not work in the folder, as the end of its diagnostic line; null when
// the folder is the user's own and nobody else can write to it.
const char* CacheFolderRisk(LPCWSTR pszFolder);
