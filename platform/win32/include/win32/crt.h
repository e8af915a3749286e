// The C run-time's file search and removal calls with Windows attribute values and error
// numbers. Attributes on Linux: _A_SUBDIR for a folder; _A_HIDDEN for a name starting with
// "."; _A_RDONLY when the owner has no write permission; _A_SYSTEM when the inode carries the
// immutable or append-only flag. A symbolic link is described as itself (never as its target).
// Errors: ENOENT for a missing path, EACCES for anything refused (permission, busy, read-only,
// a folder given to _unlink), ENOTEMPTY for a folder that is not empty.
// Names are in the ANSI code page and reach the file system by the same rule as the wide
// calls' names (docs/platform.md). A name the code page cannot hold is reported with "?" in
// its place; a name holding "*" or "?" (outside a search's last component) reaches no file
// (ENOENT), so a reported name never leads to another file.
#pragma once

#include <cstdint>
#include <ctime>

#define _A_NORMAL 0x00
#define _A_RDONLY 0x01
#define _A_HIDDEN 0x02
#define _A_SYSTEM 0x04
#define _A_SUBDIR 0x10
#define _A_ARCH 0x20

struct _finddata_t {
  unsigned attrib;
  time_t time_create;
  time_t time_access;
  time_t time_write;
  unsigned long size;
  char name[260];
};

// Starts a search for "folder/pattern" ("*" and "?" wildcards in the last component). For a
// folder's contents the first entry is always ".", then "..", then the rest. -1 with errno set
// on failure.
intptr_t _findfirst(const char* filespec, _finddata_t* fileinfo);
// 0 and the next entry, or -1 with errno ENOENT when there are no more.
int _findnext(intptr_t handle, _finddata_t* fileinfo);
int _findclose(intptr_t handle);
// Removes an empty folder. 0 or -1 with errno.
int _rmdir(const char* dirname);
// Deletes a file (a symbolic link itself). A read-only file is refused with EACCES.
int _unlink(const char* filename);
