// How resources get into the executable: the build generates a source file per program that
// embeds each resource file and registers the table below during static initialisation.
// Only generated sources include this header.
#pragma once

#include "win32/types.h"

struct Win32ResourceEntry {
  LPCWSTR pszType;  // a string, or an integer id made with MAKEINTRESOURCEW
  LPCWSTR pszName;  // likewise
  const BYTE* pData;
  DWORD cbData;
};

// Adds entries to the executable's resource table; always returns true.
bool Win32RegisterResources(const Win32ResourceEntry* pEntries, size_t nCount);
