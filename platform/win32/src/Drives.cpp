// Logical drives. Linux has a single root, so there is one drive, "/", and its device is "/"
// too: a path in device form is then the plain absolute path, and mapping it back to a drive
// path changes nothing.
#include <cwchar>

#include "win32/kernel.h"
#include "win32/tlhelp32.h"

namespace {

// The drive string padded to the four characters of "C:\" plus terminator, so that callers
// stepping through the list four characters at a time land on its end.
constexpr WCHAR kDriveList[] = {L'/', L'\0', L'\0', L'\0', L'\0'};
constexpr DWORD kDriveListLength = 4;  // without the list's final terminator

// The device of "/" and, as a NULL name asks for, the list of device names: both "/" ended by
// the string's terminator and the list's.
constexpr WCHAR kDevice[] = {L'/', L'\0', L'\0'};
constexpr DWORD kDeviceLength = 3;

}  // namespace

DWORD GetLogicalDriveStringsW(DWORD nBufferLength, LPWSTR lpBuffer) {
  constexpr DWORD nNeeded = kDriveListLength + 1;
  // Too small: the size needed, the final terminator counted, and nothing written.
  if (!lpBuffer || nBufferLength < nNeeded) return nNeeded;
  std::wmemcpy(lpBuffer, kDriveList, nNeeded);
  return kDriveListLength;
}

DWORD QueryDosDeviceW(LPCWSTR lpDeviceName, LPWSTR lpTargetPath, DWORD ucchMax) {
  if (lpDeviceName && std::wcscmp(lpDeviceName, L"/") != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  if (!lpTargetPath || ucchMax < kDeviceLength) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::wmemcpy(lpTargetPath, kDevice, kDeviceLength);
  return kDeviceLength;
}
