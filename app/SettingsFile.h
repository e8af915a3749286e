// Whole-file steps on the settings files the program writes beside itself (Config.ini). The
// profile calls replace a file atomically for each value; these put a whole new file in place
// in one step, carry one over from the program folder, and sweep up what a killed write left.
#pragma once

#include "kit/DuiString.h"
#include "win32/types.h"

// A name beside pszPath to build a new file under before it is put in place: hidden, and of
// the same shape as the profile calls' own temporary files ("." + name + "." + six letters or
// digits, here "F" and this process's id in base 36), so that the sweep below knows it too.
DuiLib::CDuiString NewFileNameBeside(LPCWSTR pszPath);

// Puts the file pszNew at pszPath in one step unless something is there already (another
// start may have been first), and flushes the rename to disk. pszNew is gone either way.
bool PutNewFileInPlace(LPCWSTR pszNew, LPCWSTR pszPath);

// Removes the hidden temporary files of pszFileName in pszFolder that a write killed half-way
// left: names of exactly the profile calls' pattern ("." + name + "." + six letters or digits,
// and the same again of such a name) whose last write is at least a minute old. A write takes
// milliseconds, so an older one belongs to no write under way; and should one still be, its
// rename fails and its value is not written, but no file is ever left half-written.
void RemoveStaleTemporaryFiles(LPCWSTR pszFolder, LPCWSTR pszFileName);

// Copies pszFileName from the program folder into the per-user folder when the per-user one
// does not have it yet, so that the player's values and requests carry over. Only a plain file
// the user or root owns and nobody else may write is copied (app/UserOwnership.h), with one
// line on standard error when one is passed over. The copy appears whole or not at all.
void CarryOverFromProgramFolder(LPCWSTR pszProgramFolder, LPCWSTR pszUserFolder, LPCWSTR pszFileName);
