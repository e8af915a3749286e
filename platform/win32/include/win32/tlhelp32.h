// Process snapshot (tlhelp32), process handles and image names (psapi) over /proc, and the
// logical-drive queries. Linux has one file-system root: the drive list holds the single
// drive "/", padded to the four-character stride of Windows drive strings, and the device
// of "/" is "/", so an image path in device form is the kernel's absolute path.
#pragma once

#include "win32/types.h"

#define TH32CS_SNAPPROCESS 0x00000002

struct PROCESSENTRY32W {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  ULONG_PTR th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[MAX_PATH];
};
typedef PROCESSENTRY32W* LPPROCESSENTRY32W;

// Snapshot of the processes in ascending process-id order; INVALID_HANDLE_VALUE on failure.
HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID);
BOOL Process32FirstW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe);
BOOL Process32NextW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe);

#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
// NULL when the process does not exist.
HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
// Image path of the process in device form; 0 when it cannot be read (kernel threads, other
// users' processes without the right) or does not fit in nSize characters.
DWORD GetProcessImageFileNameW(HANDLE hProcess, LPWSTR lpImageFileName, DWORD nSize);

DWORD GetLogicalDriveStringsW(DWORD nBufferLength, LPWSTR lpBuffer);
DWORD QueryDosDeviceW(LPCWSTR lpDeviceName, LPWSTR lpTargetPath, DWORD ucchMax);
