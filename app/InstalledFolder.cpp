#include "app/InstalledFolder.h"

#include "kit/DuiString.h"
#include "win32/kernel.h"

bool IsInstalledFolder(LPCWSTR pszFolder) {
  const DuiLib::CDuiString strStamp = DuiLib::CDuiString(pszFolder) + L"/" + kInstalledStampName;
  // Anything by that name counts: the stamp only ever keeps writes out of the folder.
  return GetFileAttributesW(strStamp) != INVALID_FILE_ATTRIBUTES;
}
