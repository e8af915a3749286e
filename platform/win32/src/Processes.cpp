// The process snapshot, process handles and image names over /proc.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Handles.h"
#include "win32/Utf8.h"
#include "win32/kernel.h"
#include "win32/tlhelp32.h"

namespace {

// What Windows reports for an entry whose dwSize was not set.
constexpr DWORD kErrorBadLength = 24;

// The target of a symbolic link, however long.
bool ReadLink(int dirFd, const char* pszName, std::string* pTarget) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = readlinkat(dirFd, pszName, buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buffer.size()) {
      pTarget->assign(buffer.data(), static_cast<size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool ReadSmallFile(int dirFd, const char* pszName, std::string* pContent) {
  int fd = openat(dirFd, pszName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  pContent->clear();
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof(buffer))) > 0)
    pContent->append(buffer, static_cast<size_t>(n));
  close(fd);
  return n == 0;
}

// Windows base priorities for the nice values that roughly match its priority classes.
LONG PriorityClassBase(long nNice) {
  if (nNice >= 15) return 4;    // idle
  if (nNice > 0) return 6;      // below normal
  if (nNice == 0) return 8;     // normal
  if (nNice >= -10) return 10;  // above normal
  return 13;                    // high
}

// One entry from /proc/<pid>/stat ("pid (comm) state ppid ..."; comm may hold spaces and
// parentheses, so the fields start after the last ')'). False when the process is gone.
bool DescribeProcess(int procFd, DWORD dwPid, PROCESSENTRY32W* pEntry) {
  std::string strPid = std::to_string(dwPid);
  int fd = openat(procFd, strPid.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string strStat;
  bool bRead = ReadSmallFile(fd, "stat", &strStat);
  std::string strExe;
  bool bExe = ReadLink(fd, "exe", &strExe);
  close(fd);
  size_t nOpen = strStat.find('(');
  size_t nClose = strStat.rfind(')');
  if (!bRead || nOpen == std::string::npos || nClose == std::string::npos || nClose < nOpen)
    return false;

  std::vector<std::string> fields;  // fields[0] is the state, the stat file's third field
  size_t nPos = nClose + 1;
  while (nPos < strStat.size()) {
    size_t nStart = strStat.find_first_not_of(" \n", nPos);
    if (nStart == std::string::npos) break;
    size_t nEnd = strStat.find_first_of(" \n", nStart);
    if (nEnd == std::string::npos) nEnd = strStat.size();
    fields.push_back(strStat.substr(nStart, nEnd - nStart));
    nPos = nEnd;
  }
  if (fields.size() < 18) return false;

  *pEntry = PROCESSENTRY32W{};
  pEntry->dwSize = sizeof(PROCESSENTRY32W);
  pEntry->th32ProcessID = dwPid;
  pEntry->th32ParentProcessID = static_cast<DWORD>(std::strtoul(fields[1].c_str(), nullptr, 10));
  pEntry->pcPriClassBase = PriorityClassBase(std::strtol(fields[16].c_str(), nullptr, 10));
  pEntry->cntThreads = static_cast<DWORD>(std::strtoul(fields[17].c_str(), nullptr, 10));
  // Kernel threads and other users' processes have no readable executable: their comm name
  // (at most 15 bytes) is all there is.
  std::string strName = strStat.substr(nOpen + 1, nClose - nOpen - 1);
  if (bExe) {
    size_t nSlash = strExe.rfind('/');
    strName = nSlash == std::string::npos ? strExe : strExe.substr(nSlash + 1);
  }
  std::wstring strWide = Win32DecodeUtf8(strName);
  size_t nLength = std::min<size_t>(strWide.size(), MAX_PATH - 1);
  std::copy_n(strWide.begin(), nLength, pEntry->szExeFile);
  pEntry->szExeFile[nLength] = L'\0';
  return true;
}

class CSnapshot : public CKernelObject {
 public:
  std::mutex mutex;
  std::vector<PROCESSENTRY32W> entries;
  size_t nNext = 0;
};

// A process handle holds the /proc/<pid> folder open: the folder stays bound to that process,
// so once it is gone the handle reads nothing instead of a later process given the same id.
class CProcess : public CKernelObject {
 public:
  explicit CProcess(int fd) : m_fd(fd) {}
  ~CProcess() override { close(m_fd); }
  int Fd() const { return m_fd; }

 private:
  int m_fd;
};

BOOL NextEntry(HANDLE hSnapshot, LPPROCESSENTRY32W lppe, bool bFirst) {
  std::shared_ptr<CSnapshot> pSnapshot = Win32HandleAs<CSnapshot>(hSnapshot);
  if (!pSnapshot) return FALSE;
  if (!lppe) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (lppe->dwSize < sizeof(PROCESSENTRY32W)) {
    SetLastError(kErrorBadLength);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(pSnapshot->mutex);
  if (bFirst) pSnapshot->nNext = 0;
  if (pSnapshot->nNext >= pSnapshot->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  DWORD dwSize = lppe->dwSize;
  *lppe = pSnapshot->entries[pSnapshot->nNext++];
  lppe->dwSize = dwSize;
  return TRUE;
}

}  // namespace

HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD /*th32ProcessID*/) {
  auto pSnapshot = std::make_shared<CSnapshot>();
  // Only processes are listed; a snapshot asked for nothing else is simply empty, as one
  // without TH32CS_SNAPPROCESS is to Process32First on Windows.
  if (dwFlags & TH32CS_SNAPPROCESS) {
    int procFd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* pDir = procFd >= 0 ? fdopendir(dup(procFd)) : nullptr;
    if (!pDir) {
      if (procFd >= 0) close(procFd);
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    // Threads are not listed in /proc, only processes.
    std::vector<DWORD> pids;
    while (const dirent* pEntry = readdir(pDir)) {
      char* pEnd = nullptr;
      unsigned long nPid = std::strtoul(pEntry->d_name, &pEnd, 10);
      if (pEntry->d_name[0] >= '0' && pEntry->d_name[0] <= '9' && *pEnd == '\0')
        pids.push_back(static_cast<DWORD>(nPid));
    }
    closedir(pDir);
    std::sort(pids.begin(), pids.end());
    for (DWORD dwPid : pids) {
      PROCESSENTRY32W entry;
      // A process that ended while the list was read is no longer part of it.
      if (DescribeProcess(procFd, dwPid, &entry)) pSnapshot->entries.push_back(entry);
    }
    close(procFd);
  }
  HANDLE hSnapshot = Win32OpenHandle(std::move(pSnapshot));
  return hSnapshot ? hSnapshot : INVALID_HANDLE_VALUE;
}

BOOL Process32FirstW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe) {
  return NextEntry(hSnapshot, lppe, true);
}

BOOL Process32NextW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe) {
  return NextEntry(hSnapshot, lppe, false);
}

HANDLE OpenProcess(DWORD /*dwDesiredAccess*/, BOOL /*bInheritHandle*/, DWORD dwProcessId) {
  std::string strPath = "/proc/" + std::to_string(dwProcessId);
  int fd = dwProcessId == 0 ? -1 : open(strPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // /proc/<tid> exists for every thread too, though unlisted; Windows refuses a thread id given
  // as a process id, so only a thread-group leader counts.
  std::string strStatus;
  bool bProcess =
      fd >= 0 && ReadSmallFile(fd, "status", &strStatus) &&
      strStatus.find("\nTgid:\t" + std::to_string(dwProcessId) + "\n") != std::string::npos;
  if (!bProcess) {
    if (fd >= 0) close(fd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Win32OpenHandle(std::make_shared<CProcess>(fd));
}

DWORD GetProcessImageFileNameW(HANDLE hProcess, LPWSTR lpImageFileName, DWORD nSize) {
  std::shared_ptr<CProcess> pProcess = Win32HandleAs<CProcess>(hProcess);
  if (!pProcess) return 0;
  std::string strTarget;
  if (!ReadLink(pProcess->Fd(), "exe", &strTarget)) {
    SetLastError(errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return 0;
  }
  std::wstring strPath = Win32DecodeUtf8(strTarget);
  if (!lpImageFileName || strPath.size() + 1 > nSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(strPath.begin(), strPath.end(), lpImageFileName);
  lpImageFileName[strPath.size()] = L'\0';
  return static_cast<DWORD>(strPath.size());
}
