// The kernel32 subset: module, command line, temporary folder, files, private-profile (INI)
// files, code pages, resources, synchronisation, threads, time and the debug output.
#pragma once

#include "win32/types.h"

// --- Errors --------------------------------------------------------------------------------
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

// --- Module and command line -----------------------------------------------------------------
// The executable's module handle for NULL; other names are not supported (NULL result).
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
// Full path of the executable (/proc/self/exe). Truncates to nSize - 1 characters and returns
// nSize with ERROR_INSUFFICIENT_BUFFER when the buffer is too small; 0 on failure.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
// The process's own command line, each argument quoted where Windows rules require it.
LPWSTR GetCommandLineW();

// --- Temporary folder and files ---------------------------------------------------------------
// Per-user temporary folder with a trailing "/": $TMPDIR, else $XDG_CACHE_HOME, else ~/.cache.
// Returns the length without the terminator; the required size (terminator included) when
// nBufferLength is too small, leaving the buffer untouched; 0 when no folder can be named
// (ERROR_NO_UNICODE_TRANSLATION when its name does not decode by the file-name rule).
//
// File names, in every call of this layer: the file system's bytes follow GLib's rule
// (G_FILENAME_ENCODING, G_BROKEN_FILENAMES, else UTF-8); a name that cannot be converted, or
// that holds "*" or "?", fails with ERROR_INVALID_NAME (docs/platform.md).
DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);

#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
// Attributes of a file or folder. A symbolic link is described itself, never its target: it
// is a reparse point, and a folder as well when it leads to one, as a Windows directory link.
DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName);

// A folder's security: NULL for the default (mode 0777 less the umask); with a security
// descriptor whose DACL grants only the calling user, its group and Everyone (the SIDs
// GetTokenInformation and the layer's descriptors use), the folder gets exactly the mode
// those grants spell, unaffected by the umask. See win32/aclapi.h.
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
// Creates one folder (not its parents). ERROR_ALREADY_EXISTS when the name is taken, by
// anything, a link included; ERROR_PATH_NOT_FOUND when the parent is missing.
BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// Deletes a file, or a symbolic link itself. ERROR_FILE_NOT_FOUND when there is none;
// ERROR_ACCESS_DENIED for a folder, a read-only file or a refused removal.
BOOL WINAPI DeleteFileW(LPCWSTR lpFileName);

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008
// Renames a file within its file system in one step: a reader sees the old name or the new
// one, never a partial file. Without MOVEFILE_REPLACE_EXISTING a name that is taken (by
// anything, a link included) is left alone and the call fails with ERROR_ALREADY_EXISTS; with
// MOVEFILE_WRITE_THROUGH the rename is on disk when the call returns. Other flags fail with
// ERROR_INVALID_PARAMETER.
BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags);
// Copies a file's bytes and permission bits (the source is read where a link leads, as on
// Windows). bFailIfExists keeps a taken name as it is (ERROR_FILE_EXISTS); otherwise the
// target is replaced. The copy is flushed to disk before the call returns; a copy that fails
// half-way removes what it wrote rather than leave a partial file.
BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);

// --- Private-profile (INI) files --------------------------------------------------------------
// Windows semantics: sections and keys compared without regard to case, values trimmed of
// surrounding blanks and of one pair of enclosing quotes, the default (trimmed of trailing
// blanks) when the file, section or key is missing, at most nSize - 1 characters copied.
// Returns the number of characters copied. Files are UTF-8; invalid bytes read as U+FFFD.
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
// Writes key=value into the section, creating file and section as needed and keeping every
// other line as it was. A NULL value deletes the key, a NULL key deletes the section. The file
// is replaced atomically (temporary file in the same folder, then rename).
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                LPCWSTR lpFileName);

// --- Code pages ------------------------------------------------------------------------------
// CP_ACP is the locale's character set (UTF-8 when the locale is C/POSIX).
#define CP_ACP 0
// The calling thread's ANSI code page: threads here have no code page of their own, so it is
// the same as CP_ACP.
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);

// --- Resources (linked into the executable at build time) --------------------------------------
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
BOOL FreeResource(HGLOBAL hResData);

// --- Synchronisation -------------------------------------------------------------------------
// A recursive lock, as on Windows.
struct CRITICAL_SECTION {
  void* m_pImpl;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
LONG InterlockedIncrement(LONG volatile* lpAddend);
LONG InterlockedDecrement(LONG volatile* lpAddend);
LONG InterlockedExchange(LONG volatile* lpTarget, LONG value);
LONG InterlockedCompareExchange(LONG volatile* lpDestination, LONG exchange, LONG comperand);

// --- Threads, handles and time ---------------------------------------------------------------
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED 0xFFFFFFFF
// Starts a thread running lpStartAddress(lpParameter). The handle stays valid, and the thread
// object with it, until CloseHandle; a thread whose handle was closed runs on, detached.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, size_t dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                    DWORD dwCreationFlags, LPDWORD lpThreadId);
// Waits for a thread to end.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
BOOL CloseHandle(HANDLE hObject);
// The pseudo handle that stands for the calling process; it needs no closing.
HANDLE WINAPI GetCurrentProcess();
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
void Sleep(DWORD dwMilliseconds);
DWORD GetTickCount();

// --- Local memory ----------------------------------------------------------------------------
typedef HANDLE HLOCAL;
// Frees memory the layer's calls allocated for their caller (security descriptors); NULL on
// success, as on Windows.
HLOCAL WINAPI LocalFree(HLOCAL hMem);

// --- Debug output ----------------------------------------------------------------------------
// Written to standard error only when ZQGAME_DEBUG is set to a value other than "" and "0".
void OutputDebugStringW(LPCWSTR lpOutputString);
void OutputDebugStringA(LPCSTR lpOutputString);
