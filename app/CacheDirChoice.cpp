#include "app/CacheDirChoice.h"

#include <cwchar>

#include "app/CacheFolder.h"
#include "app/TextConv.h"
#include "win32/crt.h"
#include "win32/kernel.h"
#include "win32/shlobj.h"

using DuiLib::CDuiString;

namespace {

constexpr wchar_t kCacheName[] = L"ZQGame";

// "ZQGame" in the folder, or empty when the folder is unknown or the whole path would not fit
// a path buffer (the cleaner's narrow buffers are no longer).
CDuiString InFolder(LPCWSTR pszFolder) {
  if (!pszFolder || !*pszFolder) return CDuiString();
  CDuiString strDir(pszFolder);
  if (strDir[strDir.GetLength() - 1] != kPathSeparator) strDir += kPathSeparator;
  strDir += kCacheName;
  return strDir.GetLength() < MAX_PATH ? strDir : CDuiString();
}

CDuiString InTemporaryFolder() {
  WCHAR szTemp[MAX_PATH] = {};
  const DWORD nLength = GetTempPathW(MAX_PATH, szTemp);
  return nLength == 0 || nLength >= MAX_PATH ? CDuiString() : InFolder(szTemp);
}

CDuiString InUserCacheFolder() {
  WCHAR szCache[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_INTERNET_CACHE | CSIDL_FLAG_CREATE, nullptr,
                              SHGFP_TYPE_CURRENT, szCache)))
    return CDuiString();
  return InFolder(szCache);
}

// Why the folder cannot be the cache folder, made for the user when missing; null when it is
// the player's own.
const char* CacheDirRisk(const CDuiString& strDir) {
  // A relative name would put the player's data below whatever folder the program was started
  // from, where the cleaner never looks.
  if (strDir.IsEmpty() || strDir[0] != kPathSeparator) return "it is not an absolute path";
  // The cleaner walks the folder by its name in the ANSI code page; a name that comes back
  // different names another folder, or none.
  if (AnsiToWide(WideToAnsi(strDir).c_str()) != strDir)
    return "its name cannot be written in this locale's character set";
  const bool bMade =
      GetFileAttributesW(strDir) == INVALID_FILE_ATTRIBUTES && CreateCacheFolder(strDir);
  const char* pszRisk = CacheFolderRisk(strDir);
  // A folder made here and then passed over (its parent lets others swap it) goes again.
  if (pszRisk && bMade) _rmdir(WideToAnsi(strDir).c_str());
  return pszRisk;
}

std::string Describe(const CDuiString& strDir, const char* pszWhat, const char* pszRisk) {
  if (strDir.IsEmpty()) return std::string("the ") + pszWhat + " cannot be named";
  return WideToAnsi(strDir) + " is not used: " + pszRisk;
}

}  // namespace

CDuiString ChooseCacheDir(std::string& strNote) {
  strNote.clear();
  const CDuiString strTemp = InTemporaryFolder();
  const char* pszTempRisk = strTemp.IsEmpty() ? nullptr : CacheDirRisk(strTemp);
  if (!strTemp.IsEmpty() && !pszTempRisk) return strTemp;

  const CDuiString strCache = InUserCacheFolder();
  // Without $TMPDIR the temporary folder is the user's cache folder: one folder, one answer.
  const bool bSameFolder = !strCache.IsEmpty() && strCache == strTemp;
  const char* pszCacheRisk = nullptr;
  if (bSameFolder)
    pszCacheRisk = pszTempRisk;
  else if (!strCache.IsEmpty())
    pszCacheRisk = CacheDirRisk(strCache);

  strNote = "ZQGame: " + Describe(strTemp, "temporary folder", pszTempRisk);
  if (!strCache.IsEmpty() && !pszCacheRisk) {
    strNote += "; the browser cache is " + WideToAnsi(strCache) + ".\n";
    return strCache;
  }
  if (!bSameFolder) strNote += "; " + Describe(strCache, "user's cache folder", pszCacheRisk);
  // Playing without a remembered login beats leaving it where others can read or replace it.
  strNote += "; no site data is kept this time.\n";
  return CDuiString();
}
