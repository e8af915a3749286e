// The executable's module handle and file name, and the process id.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "win32/FileNames.h"
#include "win32/ProcessIdentity.h"
#include "win32/Utf8.h"
#include "win32/kernel.h"

namespace {

constexpr DWORD kErrorModNotFound = 126;

// The layer never dereferences a module handle; callers only pass it back. It has to be
// non-null (callers test it) and the same on every call (callers compare it).
HMODULE ExecutableModule() { return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000)); }

// The link target of /proc/self/exe, read with a growing buffer because paths may be longer
// than PATH_MAX suggests. Empty when the link cannot be read.
std::string& AdoptedPath() {
  static auto* s_pPath = new std::string();
  return *s_pPath;
}

std::string ExecutablePath() {
  if (!AdoptedPath().empty()) return AdoptedPath();
  std::string path(256, '\0');
  for (;;) {
    const ssize_t nRead = readlink("/proc/self/exe", path.data(), path.size());
    if (nRead < 0) return std::string();
    if (static_cast<size_t>(nRead) < path.size()) {
      path.resize(static_cast<size_t>(nRead));
      return path;
    }
    // A full buffer may mean the name was cut: try again with more room.
    path.resize(path.size() * 2);
  }
}

}  // namespace

void Win32AdoptCommandLine(const std::wstring& commandLine);  // CommandLine.cpp

void Win32AdoptProgramIdentity(const std::string& programPath, const std::wstring& commandLine) {
  AdoptedPath() = programPath;
  Win32AdoptCommandLine(commandLine);
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  if (!lpModuleName) return ExecutableModule();
  SetLastError(kErrorModNotFound);
  return nullptr;
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  if (hModule && hModule != ExecutableModule()) {
    SetLastError(kErrorModNotFound);
    return 0;
  }
  if (!lpFilename && nSize > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string bytes = ExecutablePath();
  if (bytes.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  std::wstring path;
  if (!Win32FileNameToWide(bytes, path)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= nSize) {
    // Windows fills the buffer with as much as fits and reports the buffer's size, so a
    // caller that only checks for 0 still gets a terminated (if shortened) path.
    std::copy_n(path.begin(), nSize - 1, lpFilename);
    lpFilename[nSize - 1] = L'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::copy(path.begin(), path.end(), lpFilename);
  lpFilename[path.size()] = L'\0';
  return static_cast<DWORD>(path.size());
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
