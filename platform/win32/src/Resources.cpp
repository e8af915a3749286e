// The executable's resource table, filled before main by the sources zq_add_resources
// generates, and the FindResource family over it.
#include <cwctype>
#include <deque>
#include <mutex>

#include "win32/kernel.h"
#include "win32/resource_link.h"

namespace {

struct SResourceTable {
  std::mutex mutex;
  // A deque: appending never moves the entries that found resources point to.
  std::deque<Win32ResourceEntry> entries;
};

// A function-local static: generated sources register from their own static initialisers,
// which may run before this file's. Never destroyed, so that a lookup from a static destructor
// elsewhere still finds the table; the data itself lives in the executable's image.
SResourceTable& Table() {
  static SResourceTable* pTable = new SResourceTable;
  return *pTable;
}

// "#101" names the integer id 101, as on Windows.
bool ParseNumber(LPCWSTR pszName, ULONG_PTR* pId) {
  if (pszName[0] != L'#' || pszName[1] == L'\0') return false;
  ULONG_PTR id = 0;
  for (LPCWSTR p = pszName + 1; *p; ++p) {
    if (*p < L'0' || *p > L'9') return false;
    id = id * 10 + static_cast<ULONG_PTR>(*p - L'0');
    if (id > 0xFFFF) return false;
  }
  *pId = id;
  return true;
}

// Windows upper-cases string names when it links them and again when it looks them up.
bool SameName(LPCWSTR pszEntry, LPCWSTR pszWanted) {
  bool bEntryId = IS_INTRESOURCE(pszEntry);
  ULONG_PTR wantedId = 0;
  bool bWantedId = IS_INTRESOURCE(pszWanted);
  if (bWantedId)
    wantedId = reinterpret_cast<ULONG_PTR>(pszWanted);
  else if (ParseNumber(pszWanted, &wantedId))
    bWantedId = true;

  if (bEntryId || bWantedId)
    return bEntryId && bWantedId && reinterpret_cast<ULONG_PTR>(pszEntry) == wantedId;
  for (; *pszEntry && *pszWanted; ++pszEntry, ++pszWanted) {
    if (std::towupper(static_cast<wint_t>(*pszEntry)) !=
        std::towupper(static_cast<wint_t>(*pszWanted)))
      return false;
  }
  return *pszEntry == *pszWanted;
}

}  // namespace

bool Win32RegisterResources(const Win32ResourceEntry* pEntries, size_t nCount) {
  SResourceTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (pEntries) table.entries.insert(table.entries.end(), pEntries, pEntries + nCount);
  return true;
}

// The handle of a found resource is its table entry, which is never removed or moved.
HRSRC FindResourceW(HMODULE /*hModule*/, LPCWSTR lpName, LPCWSTR lpType) {
  if (!lpName || !lpType) {
    SetLastError(!lpType ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  SResourceTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  bool bTypeFound = false;
  for (const Win32ResourceEntry& entry : table.entries) {
    if (!SameName(entry.pszType, lpType)) continue;
    bTypeFound = true;
    if (SameName(entry.pszName, lpName))
      return reinterpret_cast<HRSRC>(const_cast<Win32ResourceEntry*>(&entry));
  }
  SetLastError(bTypeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE /*hModule*/, HRSRC hResInfo) {
  if (!hResInfo) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const auto* pEntry = reinterpret_cast<const Win32ResourceEntry*>(hResInfo);
  // A zero-length resource still loads: the pointer is valid, there is nothing behind it.
  return const_cast<BYTE*>(pEntry->pData);
}

DWORD SizeofResource(HMODULE /*hModule*/, HRSRC hResInfo) {
  if (!hResInfo) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return reinterpret_cast<const Win32ResourceEntry*>(hResInfo)->cbData;
}

// The data sits in the executable's read-only image: locking is just the address.
LPVOID LockResource(HGLOBAL hResData) { return hResData; }

// Nothing to release; modern Windows returns FALSE here too.
BOOL FreeResource(HGLOBAL /*hResData*/) { return FALSE; }
