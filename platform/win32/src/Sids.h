// SIDs for Linux users and groups (the mapping is described in win32/aclapi.h).
#pragma once

#include <sys/types.h>

#include <string>

#include "win32/aclapi.h"

// A SID's bytes, as Windows lays them out (revision, count, authority, sub-authorities).
std::string Win32UserSid(uid_t uid);
std::string Win32GroupSid(gid_t gid);
std::string Win32WorldSid();

// The bytes of a SID given by pointer; empty when it is no valid SID.
std::string Win32SidBytes(PSID pSid);
