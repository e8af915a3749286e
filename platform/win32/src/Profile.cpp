// Private-profile (INI) calls. Each call reads the file afresh (another process may have
// changed it since) and a write replaces it atomically: a reader, or a crash half-way, sees
// either the old file or the new one, never a mix.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "win32/FileNames.h"
#include "IniFile.h"
#include "win32/kernel.h"

namespace {

constexpr DWORD kErrorWriteFault = 29;
constexpr DWORD kErrorDiskFull = 112;
constexpr DWORD kErrorFilenameTooLong = 206;

DWORD ErrorFromErrno(int nError) {
  switch (nError) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case EIO: return kErrorWriteFault;
    default: return ERROR_ACCESS_DENIED;
  }
}

enum class ReadResult { Read, Missing, Failed };

// The whole file. Only a regular file is read: a folder or a device is no profile, and a FIFO
// or /dev/zero would never end.
ReadResult ReadWholeFile(const std::string& path, std::string& bytes, struct stat* pInfo) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    errno = EISDIR;
    return ReadResult::Failed;
  }
  if (pInfo) *pInfo = info;
  char chunk[16384];
  for (;;) {
    const ssize_t nRead = read(fd, chunk, sizeof(chunk));
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead < 0) {
      const int nError = errno;
      close(fd);
      errno = nError;
      return ReadResult::Failed;
    }
    if (nRead == 0) break;
    bytes.append(chunk, static_cast<size_t>(nRead));
  }
  close(fd);
  return ReadResult::Read;
}

// The document, empty when the file cannot be read; readers then see the defaults.
CIniDocument LoadForReading(LPCWSTR lpFileName) {
  std::string bytes;
  std::string path;
  if (lpFileName && (!Win32FileNameFromWide(lpFileName, path) ||
                     ReadWholeFile(path, bytes, nullptr) != ReadResult::Read)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    bytes.clear();
  }
  return CIniDocument(bytes);
}

// The umask, without changing it: setting and restoring it would race with other threads
// creating files meanwhile.
mode_t CurrentUmask() {
  FILE* pStatus = std::fopen("/proc/self/status", "re");
  mode_t mask = 022;
  if (!pStatus) return mask;
  char line[256];
  while (std::fgets(line, sizeof(line), pStatus)) {
    unsigned int nValue = 0;
    if (std::sscanf(line, "Umask: %o", &nValue) == 1) {
      mask = static_cast<mode_t>(nValue);
      break;
    }
  }
  std::fclose(pStatus);
  return mask;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t nDone = 0;
  while (nDone < bytes.size()) {
    const ssize_t nWritten = write(fd, bytes.data() + nDone, bytes.size() - nDone);
    if (nWritten < 0 && errno == EINTR) continue;
    if (nWritten <= 0) return false;
    nDone += static_cast<size_t>(nWritten);
  }
  return true;
}

// Writes bytes to a new file beside the target and renames it over the target. On failure
// the temporary file is gone and the target as it was; errno tells why.
bool ReplaceAtomically(const std::string& path, const std::string& bytes,
                       const struct stat* pOriginal) {
  const size_t nSlash = path.find_last_of('/');
  const std::string folder = nSlash == std::string::npos ? "."
                             : nSlash == 0               ? "/"
                                                         : path.substr(0, nSlash);
  const std::string name = nSlash == std::string::npos ? path : path.substr(nSlash + 1);
  // Hidden and named after the target, so that a file left by a crash is recognisable; cut so
  // that the name stays within the file system's limit.
  std::string temp = folder + "/." + name.substr(0, 200) + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;

  const mode_t mode = pOriginal ? pOriginal->st_mode & 07777 : 0666 & ~CurrentUmask();
  // Root editing a user's file must not take it over. Other users cannot give a file away;
  // for them the new file simply stays their own, as the old one was.
  if (pOriginal && fchown(fd, pOriginal->st_uid, pOriginal->st_gid) != 0) errno = 0;
  bool bDone = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  int nError = errno;
  if (close(fd) != 0 && bDone) {
    bDone = false;
    nError = errno;
  }
  if (bDone && rename(temp.c_str(), path.c_str()) != 0) {
    bDone = false;
    nError = errno;
  }
  if (!bDone) {
    unlink(temp.c_str());
    errno = nError;
    return false;
  }
  // The rename itself lasts only once the folder is on disk.
  const int nFolder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (nFolder >= 0) {
    fsync(nFolder);
    close(nFolder);
  }
  return true;
}

// The file a write goes to: the target of a symbolic link, so that the link stays a link.
std::string WriteTarget(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* pszResolved = realpath(path.c_str(), nullptr);
  if (!pszResolved) return path;
  std::string resolved = pszResolved;
  std::free(pszResolved);
  return resolved;
}

// Copies a names list: each name NUL-terminated, one more NUL at the end. A list that does not
// fit is cut and still ends in two NULs, and nSize - 2 is returned, as on Windows.
DWORD CopyNames(const std::vector<std::wstring>& names, LPWSTR lpBuffer, DWORD nSize) {
  std::wstring list;
  for (const std::wstring& name : names) list += name + L'\0';
  // An empty list still reads as a terminated list of no names: two NULs where they fit.
  if (list.empty() && nSize >= 2) list.push_back(L'\0');
  if (list.size() + 1 <= nSize) {
    std::copy(list.begin(), list.end(), lpBuffer);
    lpBuffer[list.size()] = L'\0';
    return static_cast<DWORD>(names.empty() ? 0 : list.size());
  }
  if (nSize < 2) {
    lpBuffer[0] = L'\0';
    return 0;
  }
  std::copy_n(list.begin(), nSize - 2, lpBuffer);
  lpBuffer[nSize - 2] = L'\0';
  lpBuffer[nSize - 1] = L'\0';
  return nSize - 2;
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

DWORD CopyValue(const std::wstring& value, LPWSTR lpBuffer, DWORD nSize) {
  const size_t nCopy = std::min<size_t>(value.size(), nSize - 1);
  std::copy_n(value.begin(), nCopy, lpBuffer);
  lpBuffer[nCopy] = L'\0';
  return static_cast<DWORD>(nCopy);
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  const CIniDocument document = LoadForReading(lpFileName);
  if (!lpAppName) return CopyNames(document.SectionNames(), lpReturnedString, nSize);
  if (!lpKeyName) return CopyNames(document.KeyNames(lpAppName), lpReturnedString, nSize);
  if (std::optional<std::wstring> value = document.Value(lpAppName, lpKeyName))
    return CopyValue(*value, lpReturnedString, nSize);
  std::wstring fallback = lpDefault ? lpDefault : L"";
  fallback.erase(fallback.find_last_not_of(L' ') + 1);
  return CopyValue(fallback, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
  if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
  const std::optional<std::wstring> value = LoadForReading(lpFileName).Value(lpAppName, lpKeyName);
  if (!value) return static_cast<UINT>(nDefault);

  // A number at the start of the value; what follows it is ignored, and no number reads as 0.
  // Arithmetic wraps at 32 bits, as on Windows, instead of being undefined.
  const wchar_t* p = value->c_str();
  while (*p == L' ' || *p == L'\t') ++p;
  bool bNegative = false;
  if (*p == L'+' || *p == L'-') bNegative = *p++ == L'-';
  UINT nResult = 0;
  if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && HexDigit(p[2]) >= 0) {
    for (p += 2; HexDigit(*p) >= 0; ++p) nResult = nResult * 16 + static_cast<UINT>(HexDigit(*p));
  } else {
    for (; *p >= L'0' && *p <= L'9'; ++p) nResult = nResult * 10 + static_cast<UINT>(*p - L'0');
  }
  return bNegative ? 0u - nResult : nResult;
}

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                LPCWSTR lpFileName) {
  // All null asks Windows to flush its profile cache; there is none.
  if (!lpAppName && !lpKeyName && !lpString) return TRUE;
  if (!lpAppName || !lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A name that would not read back as itself (or would add a line of its own, such as a
  // key "k=1\n[Evil]") is refused before the file is even read.
  if (lpKeyName && lpString &&
      (!CIniDocument::IsWritableSectionName(lpAppName) || !CIniDocument::IsWritableKeyName(lpKeyName))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  if (!Win32FileNameFromWide(lpFileName, name)) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  const std::string path = WriteTarget(name);
  std::string bytes;
  struct stat original {};
  const ReadResult result = ReadWholeFile(path, bytes, &original);
  if (result == ReadResult::Failed) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  const bool bExists = result == ReadResult::Read;
  // A read-only file stays unchanged, as on Windows; renaming over it would get around that.
  if (bExists && ((original.st_mode & S_IWUSR) == 0 || access(path.c_str(), W_OK) != 0)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }

  CIniDocument document(bytes);
  bool bChanged = false;
  if (!lpKeyName)
    bChanged = document.DeleteSection(lpAppName);
  else if (!lpString)
    bChanged = document.DeleteKey(lpAppName, lpKeyName);
  else
    bChanged = document.SetValue(lpAppName, lpKeyName, lpString);
  // Deleting what is not there changes nothing, and creates no file either.
  if (!bChanged) return TRUE;

  if (!ReplaceAtomically(path, document.Serialize(), bExists ? &original : nullptr)) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}
