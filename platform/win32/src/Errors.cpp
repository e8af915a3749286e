// The last-error value. Each thread has its own, as on Windows, so that a call failing on one
// thread never changes what another thread is about to read.
#include "win32/kernel.h"

namespace {

thread_local DWORD t_dwLastError = ERROR_SUCCESS;

}  // namespace

DWORD GetLastError() { return t_dwLastError; }

void SetLastError(DWORD dwErrCode) { t_dwLastError = dwErrCode; }
