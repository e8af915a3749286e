// Deleting a file by its wide name.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "win32/FileNames.h"
#include "win32/kernel.h"

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
  std::string path;
  if (!lpFileName || !Win32FileNameFromWide(lpFileName, path) || path.empty()) {
    SetLastError(lpFileName && *lpFileName ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT)
      SetLastError(ERROR_FILE_NOT_FOUND);
    else if (errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP)
      SetLastError(ERROR_PATH_NOT_FOUND);
    else
      SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Windows deletes neither a folder nor a read-only file (the owner's write bit, as
  // GetFileAttributesW reports it); a link is deleted itself.
  if (S_ISDIR(info.st_mode) || (!S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0) ||
      unlink(path.c_str()) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}
