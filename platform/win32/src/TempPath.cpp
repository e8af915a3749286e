// The per-user temporary folder. The shared /tmp is never used: files the program leaves
// there could be read, or replaced ahead of time, by other users of the machine.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "HomeFolder.h"
#include "win32/FileNames.h"
#include "win32/kernel.h"

namespace {

const char* NonEmptyEnv(const char* pszName) {
  const char* pszValue = std::getenv(pszName);
  return pszValue && *pszValue ? pszValue : nullptr;
}

// The home folder from the user database, for processes started without $HOME.
std::string PasswdHome() {
  long nSize = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(nSize > 0 ? static_cast<size_t>(nSize) : 16384);
  passwd entry{};
  passwd* pResult = nullptr;
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &pResult) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (!pResult || !pResult->pw_dir || !*pResult->pw_dir) return std::string();
  return pResult->pw_dir;
}

std::string TempFolder() {
  if (const char* pszTmp = NonEmptyEnv("TMPDIR")) return pszTmp;
  // The base-directory rules ignore a relative cache location.
  const char* pszCache = NonEmptyEnv("XDG_CACHE_HOME");
  if (pszCache && *pszCache == '/') return pszCache;
  std::string home = Win32HomeFolder();
  if (home.empty()) return std::string();
  if (home.back() != '/') home.push_back('/');
  return home + ".cache";
}

}  // namespace

std::string Win32HomeFolder() {
  if (const char* pszHome = NonEmptyEnv("HOME")) return pszHome;
  return PasswdHome();
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  std::string folder = TempFolder();
  if (folder.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // Callers append file names directly, as they do to a Windows temporary path.
  if (folder.back() != '/') folder.push_back('/');
  // Decoded by the rule every file call encodes by, so that the folder's wide name, or its
  // name in the ANSI code page, leads back to this folder; a name that rule cannot read
  // names no folder.
  std::wstring path;
  if (!Win32FileNameToWide(folder, path)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (!lpBuffer || path.size() >= nBufferLength) return static_cast<DWORD>(path.size() + 1);
  std::copy(path.begin(), path.end(), lpBuffer);
  lpBuffer[path.size()] = L'\0';
  return static_cast<DWORD>(path.size());
}
