#include "app/ProgramFiles.h"

#include <cwchar>

#include "app/InstalledFolder.h"
#include "app/UserOwnership.h"
#include "win32/kernel.h"
#include "win32/shlobj.h"

using DuiLib::CDuiString;

namespace {

bool IsFile(const CDuiString& strPath) {
  const DWORD dwAttributes = GetFileAttributesW(strPath);
  return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CDuiString FolderToWrite(LPCWSTR pszProgramFolder, LPCWSTR pszFileName) {
  if (CanWriteInFolder(pszProgramFolder, pszFileName)) return CDuiString(pszProgramFolder);
  CDuiString strUserFolder = UserSettingsFolder(true);
  return strUserFolder.IsEmpty() ? CDuiString(pszProgramFolder) : strUserFolder;
}

CDuiString FolderToRead(LPCWSTR pszProgramFolder, LPCWSTR pszFileName) {
  // Only a copy in the per-user folder can change the answer, and only then is the program
  // folder probed: a runtime sub-process reading its game name writes nothing.
  const CDuiString strUserFolder = UserSettingsFolder(false);
  if (strUserFolder.IsEmpty() || !IsFile(strUserFolder + L"/" + pszFileName) ||
      CanWriteInFolder(pszProgramFolder, pszFileName))
    return CDuiString(pszProgramFolder);
  return strUserFolder;
}

CDuiString UserSettingsFolder(bool bCreate) {
  WCHAR szFolder[MAX_PATH] = {};
  const int nFolder = CSIDL_APPDATA | (bCreate ? CSIDL_FLAG_CREATE : 0);
  if (FAILED(SHGetFolderPathW(nullptr, nFolder, nullptr, SHGFP_TYPE_CURRENT, szFolder))) return CDuiString();
  CDuiString strFolder = CDuiString(szFolder) + L"/ZQGame";
  if (bCreate && !CreateDirectoryW(strFolder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return CDuiString();
  return strFolder;
}

bool CanWriteInFolder(LPCWSTR pszFolder, LPCWSTR pszFileName) {
  if (IsInstalledFolder(pszFolder)) return false;
  const CDuiString strFolder(pszFolder);
  const CDuiString strFile = strFolder + L"/" + pszFileName;
  const DWORD dwFile = GetFileAttributesW(strFile);
  // A link is written through to wherever it leads, which whoever placed it chose.
  if (dwFile != INVALID_FILE_ATTRIBUTES &&
      (dwFile & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
    return false;
  // Whoever else may add or rename entries in the folder, or change the file, could put a link
  // in its place between this look and the write; the sticky bit does not keep them from
  // planting the file before the program first writes it.
  if (OwnershipRisk(pszFolder) || (dwFile != INVALID_FILE_ATTRIBUTES && OwnershipRisk(strFile))) return false;
  // Named for this process, so that two starts at once never remove each other's probe.
  WCHAR szProbe[64] = {};
  std::swprintf(szProbe, 64, L"/.ZQGame-probe-%lu", static_cast<unsigned long>(GetCurrentProcessId()));
  const CDuiString strProbe = strFolder + szProbe;
  if (!WritePrivateProfileStringW(L"Probe", L"Written", L"1", strProbe)) return false;
  DeleteFileW(strProbe);
  return true;
}
