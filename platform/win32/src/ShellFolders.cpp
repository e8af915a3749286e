// The shell's special folders, named by the base-directory rules of the desktop.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "HomeFolder.h"
#include "win32/FileNames.h"
#include "win32/shlobj.h"

namespace {

// Settings belong in the configuration base folder, caches in the cache base folder; a
// relative $XDG_CONFIG_HOME or $XDG_CACHE_HOME is ignored, as the base-directory rules say.
std::string BaseFolder(const char* pszVariable, const char* pszInHome) {
  const char* pszBase = std::getenv(pszVariable);
  if (pszBase && *pszBase == '/') return pszBase;
  std::string home = Win32HomeFolder();
  if (home.empty()) return std::string();
  if (home.back() != '/') home.push_back('/');
  return home + pszInHome;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the folder and its missing parents for the user alone (the base folders hold other
// programs' settings too); true when it is a folder in the end.
bool MakeFolders(const std::string& path) {
  if (IsFolder(path)) return true;
  for (size_t nSlash = path.find('/', 1); ; nSlash = path.find('/', nSlash + 1)) {
    const std::string part = path.substr(0, nSlash);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (nSlash == std::string::npos) break;
  }
  return IsFolder(path);
}

}  // namespace

HRESULT WINAPI SHGetFolderPathW(HWND /*hwnd*/, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath) {
  const int nFolder = csidl & ~CSIDL_FLAG_CREATE;
  if ((nFolder != CSIDL_APPDATA && nFolder != CSIDL_INTERNET_CACHE) || hToken || !pszPath ||
      (dwFlags != SHGFP_TYPE_CURRENT && dwFlags != SHGFP_TYPE_DEFAULT))
    return E_INVALIDARG;
  std::string folder = nFolder == CSIDL_APPDATA ? BaseFolder("XDG_CONFIG_HOME", ".config")
                                                : BaseFolder("XDG_CACHE_HOME", ".cache");
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::wstring name;
  if (folder.empty() || !Win32FileNameToWide(folder, name) || name.size() >= MAX_PATH) return E_FAIL;
  if (!((csidl & CSIDL_FLAG_CREATE) ? MakeFolders(folder) : IsFolder(folder))) return E_FAIL;
  std::copy(name.begin(), name.end(), pszPath);
  pszPath[name.size()] = L'\0';
  return S_OK;
}
