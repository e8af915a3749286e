// Where the browser cache folder is. It holds the player's cookies and site data, and the
// cleaner empties whatever its path leads to, so the engine and the cleaner are both given this
// one path (the context's m_strCacheDir), and it only ever names a folder of the player's own.
#pragma once

#include <string>

#include "kit/DuiString.h"

// The cache folder for this run, made for the user alone when missing: "ZQGame" in the
// temporary folder, where the system has always kept it, unless that is no folder of the
// player's own (a link, another user's, one others can write to or swap); then "ZQGame" in the
// per-user cache folder (CSIDL_INTERNET_CACHE), checked the same way. A path is taken only
// when it is absolute and reads back unchanged through the ANSI code page, the cleaner's
// narrow path to it. Empty when neither folder can be had: the browser then keeps no site data
// for this run. strNote receives one line, with its newline, saying what was passed over and
// why; it is empty when the temporary folder's was taken.
DuiLib::CDuiString ChooseCacheDir(std::string& strNote);
