// Renaming and copying files by their wide names.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "win32/FileNames.h"
#include "win32/kernel.h"

namespace {

DWORD ErrorFromErrno(int nError) {
  switch (nError) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    default: return ERROR_ACCESS_DENIED;
  }
}

bool BothNames(LPCWSTR lpFrom, LPCWSTR lpTo, std::string& from, std::string& to) {
  if (!lpFrom || !lpTo || !Win32FileNameFromWide(lpFrom, from) || !Win32FileNameFromWide(lpTo, to) ||
      from.empty() || to.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t nSlash = path.find_last_of('/');
  return nSlash == std::string::npos ? "." : nSlash == 0 ? "/" : path.substr(0, nSlash);
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A rename that never replaces: renameat2 where the file system has it, else a hard link
// (which fails on a taken name) and the old name's removal.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

bool CopyBytes(int fdFrom, int fdTo) {
  char chunk[16384];
  for (;;) {
    ssize_t nRead = read(fdFrom, chunk, sizeof(chunk));
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead < 0) return false;
    if (nRead == 0) return true;
    for (ssize_t nDone = 0; nDone < nRead;) {
      const ssize_t nWritten = write(fdTo, chunk + nDone, static_cast<size_t>(nRead - nDone));
      if (nWritten < 0 && errno == EINTR) continue;
      if (nWritten <= 0) return false;
      nDone += nWritten;
    }
  }
}

}  // namespace

BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  if (dwFlags & ~static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string from, to;
  if (!BothNames(lpExistingFileName, lpNewFileName, from, to)) return FALSE;
  const bool bMoved = (dwFlags & MOVEFILE_REPLACE_EXISTING) ? rename(from.c_str(), to.c_str()) == 0
                                                            : RenameNoReplace(from, to);
  if (!bMoved) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  if (dwFlags & MOVEFILE_WRITE_THROUGH) {
    SyncFolder(FolderOf(to));
    if (FolderOf(from) != FolderOf(to)) SyncFolder(FolderOf(from));
  }
  return TRUE;
}

BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  std::string from, to;
  if (!BothNames(lpExistingFileName, lpNewFileName, from, to)) return FALSE;
  const int fdFrom = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fdFrom < 0 || fstat(fdFrom, &info) != 0 || !S_ISREG(info.st_mode)) {
    SetLastError(fdFrom < 0 ? ErrorFromErrno(errno) : ERROR_ACCESS_DENIED);
    if (fdFrom >= 0) close(fdFrom);
    return FALSE;
  }
  const int nCreate = bFailIfExists ? O_CREAT | O_EXCL : O_CREAT | O_TRUNC;
  const int fdTo = open(to.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | nCreate, info.st_mode & 0777);
  if (fdTo < 0) {
    const int nError = errno;
    close(fdFrom);
    SetLastError(nError == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(nError));
    return FALSE;
  }
  bool bDone = CopyBytes(fdFrom, fdTo) && fchmod(fdTo, info.st_mode & 0777) == 0 && fsync(fdTo) == 0;
  const int nError = errno;
  close(fdFrom);
  if (close(fdTo) != 0) bDone = false;
  if (!bDone) {
    unlink(to.c_str());
    SetLastError(ErrorFromErrno(nError));
    return FALSE;
  }
  return TRUE;
}
