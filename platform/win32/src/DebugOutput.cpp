// Debug output. Windows sends it to an attached debugger; here standard error takes its place,
// but only on request, so that a release run leaves the user's terminal and logs alone.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win32/Utf8.h"
#include "win32/kernel.h"

namespace {

// Read on every call so that the switch can be flipped in a running process (or a test).
bool DebugOutputWanted() {
  const char* pszValue = std::getenv("ZQGAME_DEBUG");
  return pszValue && *pszValue && std::strcmp(pszValue, "0") != 0;
}

// One write per message, so that messages from several threads do not interleave.
void WriteToStandardError(const std::string& bytes) {
  size_t nDone = 0;
  while (nDone < bytes.size()) {
    const ssize_t nWritten = write(STDERR_FILENO, bytes.data() + nDone, bytes.size() - nDone);
    if (nWritten < 0 && errno == EINTR) continue;
    if (nWritten <= 0) return;
    nDone += static_cast<size_t>(nWritten);
  }
}

}  // namespace

void OutputDebugStringW(LPCWSTR lpOutputString) {
  if (!lpOutputString || !DebugOutputWanted()) return;
  WriteToStandardError(Win32EncodeUtf8(lpOutputString));
}

void OutputDebugStringA(LPCSTR lpOutputString) {
  if (!lpOutputString || !DebugOutputWanted()) return;
  // Narrow text is in the ANSI code page; the terminal expects UTF-8.
  const int nLength = MultiByteToWideChar(CP_ACP, 0, lpOutputString, -1, nullptr, 0);
  if (nLength <= 0) return;
  std::vector<wchar_t> text(static_cast<size_t>(nLength));
  if (MultiByteToWideChar(CP_ACP, 0, lpOutputString, -1, text.data(), nLength) <= 0) return;
  WriteToStandardError(Win32EncodeUtf8(text.data()));
}
