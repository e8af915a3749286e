// Whether an entry of the file system is the running user's alone. A file the program writes
// through, or a folder it works in, that someone else may change could be swapped for a link
// between the program's look and its write, and the write would land wherever that link leads.
#pragma once

#include <vector>

#include "win32/aclapi.h"

// The SID of the user the process runs as, from its token; null when the token can't be read.
class CProcessUser {
 public:
  CProcessUser();
  PSID Sid() const;

 private:
  std::vector<BYTE> m_buffer;
};

// Why the entry the path names is not the user's alone, as the end of a diagnostic line:
// another owner, or somebody but the user, the system and the administrators allowed to put
// entries in it, remove or rename it (or them), or change who may. Null when it is the user's
// alone. The entry is taken where a link leads: callers that must not follow links look at
// FILE_ATTRIBUTE_REPARSE_POINT first.
const char* OwnershipRisk(LPCWSTR pszPath);

// Why the file the path names is no file to take settings from, as the end of a diagnostic
// line: a link (it may lead anywhere), a folder, an owner other than the user or the system
// (whoever planted it chose what it says), or somebody else allowed to write it. Null when
// its contents are the user's or the system's word. Unlike OwnershipRisk, the folder it is in
// may let others rename or remove it: a file put in its place would have their owner.
const char* ContentRisk(LPCWSTR pszPath);
