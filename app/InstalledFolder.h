// Whether a program folder was laid out by an install (a package, cmake --install) rather than
// unpacked as a portable folder. Such a folder is shared by everyone on the machine and a
// package manager keeps track of its files: the program must leave it as installed even when
// it could write there (run as root), or the files it wrote would stay behind after removal.
#pragma once

#include "win32/types.h"

// The stamp an install puts beside the executable (packaging/CMakeLists.txt).
inline constexpr const wchar_t* kInstalledStampName = L"ZQGame.installed";

// True when pszFolder holds the stamp.
bool IsInstalledFolder(LPCWSTR pszFolder);
