// Where the files of the program folder are kept. A folder this user can write holds them
// all, as a portable folder always has. A folder the user cannot write (installed by a
// package, it belongs to root), or one that others could write too, has every write go to the
// user's own settings folder instead, the way Windows keeps the writes of such programs per
// user, and the files the program only reads are taken from there when present, else from the
// program folder.
#pragma once

#include "kit/DuiString.h"
#include "win32/types.h"

// The folder the program writes pszFileName in (and reads it back from): the program folder
// when this user can write the file there, else the per-user settings folder, made here.
// The program folder when no per-user folder can be named or made either.
DuiLib::CDuiString FolderToWrite(LPCWSTR pszProgramFolder, LPCWSTR pszFileName);

// The folder a file the program only reads is taken from: the per-user settings folder when
// it holds the file and the program folder cannot be written, else the program folder.
DuiLib::CDuiString FolderToRead(LPCWSTR pszProgramFolder, LPCWSTR pszFileName);

// The user's own settings folder: the application-data folder followed by "ZQGame", both
// made when bCreate is true; empty when it cannot be named (or made).
DuiLib::CDuiString UserSettingsFolder(bool bCreate);

// Whether this user can write pszFileName in pszFolder, and nobody else could steer the write:
// the folder, and the file where it exists, must be the user's alone (app/UserOwnership.h),
// the file no link and not read-only, and a probe file is created there and removed again (the
// permission bits are not enough: root may write anything but a read-only mount or an
// immutable folder).
bool CanWriteInFolder(LPCWSTR pszFolder, LPCWSTR pszFileName);
