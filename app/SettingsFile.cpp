#include "app/SettingsFile.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/TextConv.h"
#include "app/UserOwnership.h"
#include "win32/crt.h"
#include "win32/kernel.h"

using DuiLib::CDuiString;

namespace {

// How old a temporary file must be before the sweep takes it for a killed write's.
constexpr std::time_t kStaleSeconds = 60;

bool FileExists(LPCWSTR pszPath) { return GetFileAttributesW(pszPath) != INVALID_FILE_ATTRIBUTES; }

bool IsLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "." + pszFileName + "." + six letters or digits; with nDepth 1 also that same shape made of
// such a name, which is what a profile write to a new file's build name leaves.
bool IsTemporaryName(const std::string& strName, const std::string& strFileName, int nDepth) {
  constexpr size_t kTail = 7;  // "." and six characters
  if (strName.size() < 1 + kTail || strName[0] != '.' || strName[strName.size() - kTail] != '.') return false;
  for (size_t i = strName.size() - kTail + 1; i < strName.size(); ++i)
    if (!IsLetterOrDigit(strName[i])) return false;
  const std::string strInner = strName.substr(1, strName.size() - 1 - kTail);
  return strInner == strFileName || (nDepth > 0 && IsTemporaryName(strInner, strFileName, nDepth - 1));
}

}  // namespace

CDuiString NewFileNameBeside(LPCWSTR pszPath) {
  CDuiString strPath(pszPath);
  const int nCut = strPath.ReverseFind(kPathSeparator);
  const CDuiString strFolder = nCut < 0 ? CDuiString(L".") : strPath.Left(nCut);
  const CDuiString strName = nCut < 0 ? strPath : strPath.Mid(nCut + 1);
  // Five base-36 digits hold every process id Linux gives (at most 2^22).
  unsigned long nId = static_cast<unsigned long>(GetCurrentProcessId()) % (36UL * 36 * 36 * 36 * 36);
  WCHAR szTail[8] = L"F00000";
  for (int i = 5; i >= 1; --i, nId /= 36) szTail[i] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[nId % 36];
  return strFolder + L"/." + strName + L"." + szTail;
}

bool PutNewFileInPlace(LPCWSTR pszNew, LPCWSTR pszPath) {
  if (MoveFileExW(pszNew, pszPath, MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileW(pszNew);
  return false;
}

void RemoveStaleTemporaryFiles(LPCWSTR pszFolder, LPCWSTR pszFileName) {
  const std::string strFolder = WideToAnsi(pszFolder);
  const std::string strFileName = WideToAnsi(pszFileName);
  const std::string strPattern = strFolder + "/.*";
  _finddata_t data;
  const intptr_t hSearch = _findfirst(strPattern.c_str(), &data);
  if (hSearch == -1) return;
  const std::time_t now = std::time(nullptr);
  do {
    if ((data.attrib & _A_SUBDIR) || !IsTemporaryName(data.name, strFileName, 1)) continue;
    // A file written in the last minute may be another start's write still under way.
    if (data.time_write > now - kStaleSeconds) continue;
    _unlink((strFolder + "/" + data.name).c_str());
  } while (_findnext(hSearch, &data) == 0);
  _findclose(hSearch);
}

void CarryOverFromProgramFolder(LPCWSTR pszProgramFolder, LPCWSTR pszUserFolder, LPCWSTR pszFileName) {
  const CDuiString strTarget = CDuiString(pszUserFolder) + L"/" + pszFileName;
  const CDuiString strSource = CDuiString(pszProgramFolder) + L"/" + pszFileName;
  if (FileExists(strTarget) || !FileExists(strSource)) return;
  // A folder others may write could hold a file one of them put there, or a link to one.
  if (const char* pszRisk = ContentRisk(strSource)) {
    std::fprintf(stderr, "ZQGame: %s is not carried over: %s.\n", WideToAnsi(strSource).c_str(), pszRisk);
    return;
  }
  const CDuiString strNew = NewFileNameBeside(strTarget);
  DeleteFileW(strNew);  // a build name a killed start of the same id left
  if (CopyFileW(strSource, strNew, FALSE))
    PutNewFileInPlace(strNew, strTarget);
  else
    DeleteFileW(strNew);
}
