// The C run-time's file search and removal calls, with Windows attributes, order and errors.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "win32/FileNames.h"
#include "Handles.h"
#include "win32/crt.h"
#include "win32/kernel.h"

namespace {

// One entry as the file system names it and as the search reports it (ANSI code page).
struct SEntry {
  std::string strBytes;
  std::string strName;
};

class CSearch : public CKernelObject {
 public:
  std::mutex mutex;
  std::string strFolder;       // the file system's bytes, with the trailing "/"
  std::vector<SEntry> names;   // matching entries, in the order they are reported
  size_t nNext = 0;
};

// Windows wildcards: "*" any run of characters, "?" any one; no escapes and no bracket sets, so
// names holding "[" or "\" match themselves. A leading "." is an ordinary character, so "*"
// matches "." and "..".
bool MatchWildcards(const char* pszPattern, const char* pszName) {
  const char* pStar = nullptr;
  const char* pResume = nullptr;
  while (*pszName) {
    if (*pszPattern == '*') {
      pStar = pszPattern++;
      pResume = pszName;
    } else if (*pszPattern == '?' || *pszPattern == *pszName) {
      ++pszPattern;
      ++pszName;
    } else if (pStar) {
      pszPattern = pStar + 1;
      pszName = ++pResume;
    } else {
      return false;
    }
  }
  while (*pszPattern == '*') ++pszPattern;
  return *pszPattern == '\0';
}

bool MatchPattern(const std::string& strPattern, const char* pszName) {
  if (MatchWildcards(strPattern.c_str(), pszName)) return true;
  // As on Windows, a final ".*" also matches a name without any extension: "*.*" is "*".
  size_t n = strPattern.size();
  if (n >= 2 && strPattern.compare(n - 2, 2, ".*") == 0 && !std::strchr(pszName, '.'))
    return MatchWildcards(strPattern.substr(0, n - 2).c_str(), pszName);
  return false;
}

bool HasWildcards(const std::string& strPattern) {
  return strPattern.find_first_of("*?") != std::string::npos;
}

// The immutable and append-only inode flags, which make a file as untouchable as a Windows
// system file. Only regular files and folders are opened: opening a device or a FIFO could
// have effects of its own. File systems without inode flags give none.
bool IsProtected(const std::string& strPath, mode_t mode) {
  if (!S_ISREG(mode) && !S_ISDIR(mode)) return false;
  int fd = open(strPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  // The kernel reads and writes an int here, whatever the request's declared type says.
  int nFlags = 0;
  bool bProtected =
      ioctl(fd, FS_IOC_GETFLAGS, &nFlags) == 0 && (nFlags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
  close(fd);
  return bProtected;
}

// Describes one entry as itself, never as a link's target. False when it has gone since the
// search began.
bool Describe(const std::string& strFolder, const SEntry& entry, _finddata_t* pInfo) {
  const std::string& strName = entry.strBytes;
  std::string strPath = strFolder + strName;
  struct statx stx {};
  if (statx(AT_FDCWD, strPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME,
            &stx) != 0)
    return false;
  mode_t mode = stx.stx_mode;
  unsigned attrib = _A_NORMAL;
  if (S_ISDIR(mode)) attrib |= _A_SUBDIR;
  if (strName[0] == '.' && strName != "." && strName != "..") attrib |= _A_HIDDEN;
  // Decided from the mode bits, not access(): the owner (root included) is refused, as the
  // read-only attribute refuses everyone on Windows. A link's own mode means nothing.
  if (!S_ISLNK(mode) && !(mode & S_IWUSR)) attrib |= _A_RDONLY;
  if (IsProtected(strPath, mode)) attrib |= _A_SYSTEM;

  pInfo->attrib = attrib;
  // Without a birth time the run-time reports -1, as it does for FAT volumes on Windows.
  pInfo->time_create =
      (stx.stx_mask & STATX_BTIME) ? static_cast<time_t>(stx.stx_btime.tv_sec) : -1;
  pInfo->time_access = static_cast<time_t>(stx.stx_atime.tv_sec);
  pInfo->time_write = static_cast<time_t>(stx.stx_mtime.tv_sec);
  pInfo->size = static_cast<unsigned long>(stx.stx_size);
  std::memcpy(pInfo->name, entry.strName.c_str(), entry.strName.size() + 1);
  return true;
}

// Windows reports a missing or non-folder path as not found, anything refused as access denied.
int FolderError(int nError) {
  switch (nError) {
    case EACCES:
    case EPERM:
      return EACCES;
    case ENOMEM:
    case EMFILE:
    case ENFILE:
      return nError;
    default:
      return ENOENT;
  }
}

// The entries whose reported names match the pattern, "." and ".." first as Windows lists
// them, then the rest in the order the file system gives them. False with errno set when the
// folder can't be read.
bool ListFolder(const std::string& strFolder, const std::string& strPattern,
                std::vector<SEntry>* pEntries) {
  DIR* pDir = opendir(strFolder.c_str());
  if (!pDir) {
    errno = FolderError(errno);
    return false;
  }
  for (const char* pszDot : {".", ".."})
    if (MatchPattern(strPattern, pszDot)) pEntries->push_back({pszDot, pszDot});
  errno = 0;
  while (const dirent* pEntry = readdir(pDir)) {
    const char* pszBytes = pEntry->d_name;
    if (std::strcmp(pszBytes, ".") == 0 || std::strcmp(pszBytes, "..") == 0) continue;
    // A name the code page cannot hold is reported with "?" where Windows puts it, and
    // fails when handed back (FileNames.h).
    SEntry entry{pszBytes, std::string()};
    Win32FileNameToAnsi(entry.strBytes, entry.strName);
    // A name that did not fit the record could not be reported.
    if (entry.strName.size() >= sizeof(_finddata_t::name)) continue;
    if (MatchPattern(strPattern, entry.strName.c_str())) pEntries->push_back(std::move(entry));
    errno = 0;
  }
  int nError = errno;
  closedir(pDir);
  if (nError != 0) {
    errno = FolderError(nError);
    return false;
  }
  return true;
}

// The next entry still present; -1 with ENOENT at the end.
int Advance(CSearch& search, _finddata_t* pInfo) {
  std::lock_guard<std::mutex> lock(search.mutex);
  while (search.nNext < search.names.size()) {
    if (Describe(search.strFolder, search.names[search.nNext++], pInfo)) return 0;
  }
  errno = ENOENT;
  return -1;
}

}  // namespace

intptr_t _findfirst(const char* filespec, _finddata_t* fileinfo) {
  if (!filespec || !fileinfo) {
    errno = EINVAL;
    return -1;
  }
  auto pSearch = std::make_shared<CSearch>();
  std::string strWanted(filespec);
  size_t nSlash = strWanted.rfind('/');
  std::string strPattern = nSlash == std::string::npos ? strWanted : strWanted.substr(nSlash + 1);
  const std::string strFolder =
      nSlash == std::string::npos ? std::string() : strWanted.substr(0, nSlash + 1);
  // A search path ending in "/" names no file at all, and a folder the file system cannot
  // name is not there.
  if (strPattern.empty() || !Win32FileNameFromAnsi(strFolder, pSearch->strFolder)) {
    errno = ENOENT;
    return -1;
  }

  if (HasWildcards(strPattern)) {
    if (!ListFolder(pSearch->strFolder.empty() ? "." : pSearch->strFolder, strPattern,
                    &pSearch->names))
      return -1;
  } else {
    // One name: found or not, and a folder on the way that can't be searched says so.
    std::string strBytes;
    if (!Win32FileNameFromAnsi(strPattern, strBytes)) {
      errno = ENOENT;
      return -1;
    }
    struct stat st {};
    if (lstat((pSearch->strFolder + strBytes).c_str(), &st) != 0) {
      errno = FolderError(errno);
      return -1;
    }
    if (strPattern.size() < sizeof(_finddata_t::name))
      pSearch->names.push_back({strBytes, strPattern});
  }
  if (Advance(*pSearch, fileinfo) != 0) return -1;
  HANDLE hSearch = Win32OpenHandle(std::move(pSearch));
  if (!hSearch) {
    errno = ENOMEM;
    return -1;
  }
  return reinterpret_cast<intptr_t>(hSearch);
}

int _findnext(intptr_t handle, _finddata_t* fileinfo) {
  std::shared_ptr<CSearch> pSearch = Win32HandleAs<CSearch>(reinterpret_cast<HANDLE>(handle));
  if (!pSearch || !fileinfo) {
    errno = EINVAL;
    return -1;
  }
  return Advance(*pSearch, fileinfo);
}

int _findclose(intptr_t handle) {
  HANDLE hSearch = reinterpret_cast<HANDLE>(handle);
  if (!Win32HandleAs<CSearch>(hSearch) || !CloseHandle(hSearch)) {
    errno = EINVAL;
    return -1;
  }
  return 0;
}

int _rmdir(const char* dirname) {
  if (!dirname) {
    errno = EINVAL;
    return -1;
  }
  std::string strBytes;
  if (!Win32FileNameFromAnsi(dirname, strBytes)) {
    errno = ENOENT;
    return -1;
  }
  if (rmdir(strBytes.c_str()) == 0) return 0;
  switch (errno) {
    case ENOTEMPTY:
    case EEXIST:
      errno = ENOTEMPTY;
      break;
    case EPERM:
    case EBUSY:
    case EROFS:
    case EINVAL:  // "." names the folder in use
      errno = EACCES;
      break;
    case ENOTDIR:  // a file, or a link to a folder: no folder by that name
      errno = ENOENT;
      break;
    default:
      break;
  }
  return -1;
}

int _unlink(const char* filename) {
  if (!filename) {
    errno = EINVAL;
    return -1;
  }
  std::string strBytes;
  if (!Win32FileNameFromAnsi(filename, strBytes)) {
    errno = ENOENT;
    return -1;
  }
  struct stat st {};
  if (lstat(strBytes.c_str(), &st) != 0) {
    if (errno == ENOTDIR) errno = ENOENT;
    return -1;
  }
  // Windows refuses folders, and read-only files even to their owner. A link has no
  // read-only state of its own, and removing it leaves its target alone.
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))) {
    errno = EACCES;
    return -1;
  }
  if (unlink(strBytes.c_str()) == 0) return 0;
  switch (errno) {
    case EPERM:
    case EBUSY:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
      errno = EACCES;
      break;
    case ENOTDIR:
      errno = ENOENT;
      break;
    default:
      break;
  }
  return -1;
}
