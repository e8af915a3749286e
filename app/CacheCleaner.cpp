#include "app/CacheCleaner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CacheFolder.h"
#include "app/ClientContext.h"
#include "app/TextConv.h"
#include "win32/crt.h"

namespace {

constexpr size_t kPathBuffer = 260;

// Attribute values that make an entry a folder: plain, hidden, system. A folder with any other
// bit (read-only, archive) is handled as a file, and its deletion then fails and is reported.
bool IsFolder(unsigned nAttrib) { return nAttrib == 16 || nAttrib == 18 || nAttrib == 20; }

// pszBase + pszName + pszTail into szOut; false when the result would not fit the buffer, so
// a long path is skipped instead of being cut into a different one.
bool JoinPath(char (&szOut)[kPathBuffer], const char* pszBase, const char* pszName,
              const char* pszTail) {
  int n = std::snprintf(szOut, kPathBuffer, "%s%s%s", pszBase, pszName, pszTail);
  return n >= 0 && static_cast<size_t>(n) < kPathBuffer;
}

void ReportTooLong(const char* pszBase, const char* pszName) {
  std::printf("%s%s is too long a path, skipped.\n", pszBase, pszName);
}

// Whether the search pattern's folder holds no entry but "." and "..": what the player asked
// for is done only then, whatever the walk could or could not delete on the way.
bool IsFolderEmpty(const char* pszPattern) {
  _finddata_t data;
  intptr_t hSearch = _findfirst(pszPattern, &data);
  if (hSearch == -1) return false;
  bool bEmpty = true;
  do {
    if (std::strcmp(data.name, ".") != 0 && std::strcmp(data.name, "..") != 0) bEmpty = false;
  } while (bEmpty && _findnext(hSearch, &data) == 0);
  _findclose(hSearch);
  return bEmpty;
}

}  // namespace

void ReportDeleteError(const char* pszName) {
  switch (errno) {
    case ENOENT:
      std::printf("Path is invalid.\n");
      break;
    case EACCES:
      std::printf("%s had been opend by some application, can't delete.\n", pszName ? pszName : "");
      break;
    case ENOTEMPTY:
      std::printf(
          "Given path is not a directory, the directory is not empty, or the directory is either "
          "the current working directory or the root directory.\n");
      break;
    default:
      break;
  }
}

void DeleteFolderContents(const char* pszPattern) {
  _finddata_t data;
  intptr_t hSearch = _findfirst(pszPattern, &data);
  if (hSearch == -1) {
    ReportDeleteError(nullptr);
    return;
  }
  // The folder's own path with its separator: the pattern without its final "*".
  std::string strBase(pszPattern);
  if (!strBase.empty()) strBase.pop_back();

  // The first entry of a search is the folder's own "." entry.
  while (_findnext(hSearch, &data) == 0) {
    if (std::strcmp(data.name, ".") == 0 || std::strcmp(data.name, "..") == 0) continue;
    char szPath[kPathBuffer];
    if (IsFolder(data.attrib)) {
      if (!JoinPath(szPath, strBase.c_str(), data.name, "/*")) {
        ReportTooLong(strBase.c_str(), data.name);
        continue;
      }
      DeleteFolderContents(szPath);
      szPath[std::strlen(szPath) - 2] = '\0';
      if (data.attrib == 20) {
        std::printf("This is system file, can't delete!\n");
        continue;
      }
      if (_rmdir(szPath) != 0) ReportDeleteError(nullptr);
    } else {
      if (!JoinPath(szPath, strBase.c_str(), data.name, "")) {
        ReportTooLong(strBase.c_str(), data.name);
        continue;
      }
      if (_unlink(szPath) != 0) ReportDeleteError(data.name);
    }
  }
  _findclose(hSearch);
}

bool CClientContext::ClearCache() {
  DuiLib::CDuiString strCacheDir = m_strCacheDir;
  std::string strAnsi = WideToAnsi(strCacheDir);
  DuiLib::CDuiString strWide = AnsiToWide(strAnsi.c_str());
  // The bare folder name is what start-up builds when the temporary folder is unknown: it
  // would name a folder relative to wherever the program was started.
  if (strWide.IsEmpty() || strWide == L"ZQGame") return false;
  // The walk follows the path it is given, so the folder is examined by that same path; a
  // decline leaves the request for a later start.
  if (const char* pszRisk = CacheFolderRisk(strWide)) {
    std::printf("%s is not cleaned: %s.\n", strAnsi.c_str(), pszRisk);
    return false;
  }

  char szPattern[kPathBuffer];
  if (!JoinPath(szPattern, strAnsi.c_str(), "", "/*")) {
    ReportTooLong(strAnsi.c_str(), "");
    return false;
  }
  DeleteFolderContents(szPattern);
  // A second pass over the browser's main cache folder, which the first one already removed
  // when nothing held it open.
  if (JoinPath(szPattern, strAnsi.c_str(), "/Cache", "/*"))
    DeleteFolderContents(szPattern);
  else
    ReportTooLong(strAnsi.c_str(), "/Cache");
  // Start-up resets the request on true, so a file that stayed (a folder the player cannot
  // write in, an entry the walk skipped) keeps it for the next start.
  if (!JoinPath(szPattern, strAnsi.c_str(), "", "/*")) return false;
  return IsFolderEmpty(szPattern);
}
