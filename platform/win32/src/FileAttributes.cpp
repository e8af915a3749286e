// File attributes from the inode, in the Windows vocabulary.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "win32/FileNames.h"
#include "win32/kernel.h"

namespace {

// The last component of a path, trailing slashes aside; "." and ".." name a folder by its
// place, not a hidden entry.
bool IsHiddenName(const std::string& path) {
  size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return false;
  size_t start = path.find_last_of('/', end);
  start = start == std::string::npos ? 0 : start + 1;
  const std::string name = path.substr(start, end + 1 - start);
  return name.size() > 0 && name[0] == '.' && name != "." && name != "..";
}

// ENOENT says nothing about which component is missing. Windows tells a missing file in an
// existing folder (FILE_NOT_FOUND) from a missing folder on the way (PATH_NOT_FOUND), and
// callers deciding whether to create the folder rely on that.
DWORD MissingError(const std::string& path) {
  size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return ERROR_PATH_NOT_FOUND;
  size_t slash = path.find_last_of('/', end);
  std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat info {};
  if (stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  if (!lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string path;
  if (!Win32FileNameFromWide(lpFileName, path)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_FILE_ATTRIBUTES;
  }
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT)
      SetLastError(MissingError(path));
    else if (errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP)
      SetLastError(ERROR_PATH_NOT_FOUND);
    else
      SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD dwAttributes = 0;
  if (S_ISDIR(info.st_mode)) dwAttributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (S_ISLNK(info.st_mode)) {
    // A link is a reparse point, and a directory link when it leads to a folder, so that a
    // caller asking "is this a folder?" alone still sees what it would walk into.
    dwAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    struct stat target {};
    if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
      dwAttributes |= FILE_ATTRIBUTE_DIRECTORY;
  }
  // The owner's write bit, not access(): Windows' read-only flag is a property of the file,
  // the same for every caller, including root, who may write anything.
  if ((info.st_mode & S_IWUSR) == 0) dwAttributes |= FILE_ATTRIBUTE_READONLY;
  if (IsHiddenName(path)) dwAttributes |= FILE_ATTRIBUTE_HIDDEN;
  return dwAttributes ? dwAttributes : FILE_ATTRIBUTE_NORMAL;
}
