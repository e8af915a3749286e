// The access-control subset: SIDs, access tokens, ACLs, security descriptors and the security
// of a named file (on Windows, aclapi.h and the parts of windows.h it brings in).
//
// SIDs on Linux: root is LocalSystem (S-1-5-18), any other user S-1-22-1-<uid>, the group
// root is BUILTIN\Administrators (S-1-5-32-544), any other group S-1-22-2-<gid>, and the
// other users together Everyone (S-1-1-0). A file's DACL holds ACCESS_ALLOWED_ACEs that
// spell its mode (owner, group, Everyone) and the DELETE right of whoever may remove or
// rename it in its folder (see GetNamedSecurityInfoW).
#pragma once

#include "win32/kernel.h"
#include "win32/types.h"

typedef void* PVOID;
typedef PVOID PSID;
typedef PVOID PSECURITY_DESCRIPTOR;
typedef HANDLE* PHANDLE;
typedef DWORD* PDWORD;
typedef DWORD ACCESS_MASK;
typedef DWORD SECURITY_INFORMATION;
typedef WORD SECURITY_DESCRIPTOR_CONTROL;

#define ANYSIZE_ARRAY 1

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};

struct SID {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  DWORD SubAuthority[ANYSIZE_ARRAY];
};

struct SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
};

struct TOKEN_USER {
  SID_AND_ATTRIBUTES User;
};
typedef TOKEN_USER* PTOKEN_USER;

enum TOKEN_INFORMATION_CLASS { TokenUser = 1 };
#define TOKEN_QUERY 0x0008

enum WELL_KNOWN_SID_TYPE { WinLocalSystemSid = 22, WinBuiltinAdministratorsSid = 26 };

// --- Access rights -----------------------------------------------------------------------------
#define DELETE 0x00010000L
#define READ_CONTROL 0x00020000L
#define WRITE_DAC 0x00040000L
#define WRITE_OWNER 0x00080000L
#define SYNCHRONIZE 0x00100000L
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#define GENERIC_READ 0x80000000L
#define GENERIC_WRITE 0x40000000L
#define GENERIC_EXECUTE 0x20000000L
#define GENERIC_ALL 0x10000000L
#define FILE_LIST_DIRECTORY 0x0001
#define FILE_ADD_FILE 0x0002
#define FILE_ADD_SUBDIRECTORY 0x0004
#define FILE_TRAVERSE 0x0020
#define FILE_DELETE_CHILD 0x0040
#define FILE_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x1FF)

// --- ACLs --------------------------------------------------------------------------------------
struct ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;
  WORD AceCount;
  WORD Sbz2;
};
typedef ACL* PACL;

struct ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
};

struct ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;  // the SID begins here and runs on to AceSize
};
typedef ACCESS_ALLOWED_ACE* PACCESS_ALLOWED_ACE;

#define ACL_REVISION 2
#define ACCESS_ALLOWED_ACE_TYPE 0x0
#define OBJECT_INHERIT_ACE 0x1
#define CONTAINER_INHERIT_ACE 0x2
#define INHERIT_ONLY_ACE 0x8

// --- Security descriptors ----------------------------------------------------------------------
struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  SECURITY_DESCRIPTOR_CONTROL Control;
  PSID Owner;
  PSID Group;
  PACL Sacl;
  PACL Dacl;
};

#define SECURITY_DESCRIPTOR_REVISION 1
#define SE_DACL_PRESENT 0x0004
#define SE_DACL_PROTECTED 0x1000
#define OWNER_SECURITY_INFORMATION 0x00000001L
#define GROUP_SECURITY_INFORMATION 0x00000002L
#define DACL_SECURITY_INFORMATION 0x00000004L

enum SE_OBJECT_TYPE { SE_UNKNOWN_OBJECT_TYPE = 0, SE_FILE_OBJECT };

// --- Tokens and SIDs ---------------------------------------------------------------------------
// The calling process's token (GetCurrentProcess() only); TOKEN_QUERY is all it grants.
BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle);
// TokenUser only: the effective user, whose SID owns the files the process creates. A buffer
// too small gets ERROR_INSUFFICIENT_BUFFER and the size needed in *ReturnLength.
BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                LPVOID TokenInformation, DWORD TokenInformationLength,
                                PDWORD ReturnLength);
BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2);
DWORD WINAPI GetLengthSid(PSID pSid);
BOOL WINAPI IsWellKnownSid(PSID pSid, WELL_KNOWN_SID_TYPE WellKnownSidType);

// --- Building ACLs and descriptors -------------------------------------------------------------
BOOL WINAPI InitializeAcl(PACL pAcl, DWORD nAclLength, DWORD dwAclRevision);
BOOL WINAPI AddAccessAllowedAceEx(PACL pAcl, DWORD dwAceRevision, DWORD AceFlags,
                                  DWORD AccessMask, PSID pSid);
BOOL WINAPI GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce);
BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor,
                                         DWORD dwRevision);
BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent,
                                      PACL pDacl, BOOL bDaclDefaulted);
BOOL WINAPI SetSecurityDescriptorControl(PSECURITY_DESCRIPTOR pSecurityDescriptor,
                                         SECURITY_DESCRIPTOR_CONTROL ControlBitsOfInterest,
                                         SECURITY_DESCRIPTOR_CONTROL ControlBitsToSet);

// --- A file's security -------------------------------------------------------------------------
// Owner, group and DACL of a file or folder (SE_FILE_OBJECT), read through a final link as
// Windows does (ask GetFileAttributesW about the link itself). Everything lives in one block
// returned in *ppSecurityDescriptor, freed with LocalFree; there is no SACL (*ppSacl NULL).
// The DACL grants, from the mode: the owner its bits and READ_CONTROL, WRITE_DAC, WRITE_OWNER;
// the group and Everyone their bits (write on a folder includes FILE_DELETE_CHILD unless the
// sticky bit is set); and DELETE to whoever may remove or rename the entry in its folder: the
// folder's owner, and the folder's group and Everyone when they may write to a folder without
// the sticky bit. Returns ERROR_SUCCESS or the error (ERROR_FILE_NOT_FOUND, ...).
DWORD WINAPI GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                                   SECURITY_INFORMATION SecurityInfo, PSID* ppsidOwner,
                                   PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                                   PSECURITY_DESCRIPTOR* ppSecurityDescriptor);
