#include "app/CacheFolder.h"

#include <cwchar>
#include <vector>

#include "app/TextConv.h"
#include "app/UserOwnership.h"
#include "win32/aclapi.h"
#include "win32/kernel.h"

bool CreateCacheFolder(LPCWSTR pszFolder) {
  if (!pszFolder || !std::wcschr(pszFolder, kPathSeparator)) return false;
  CProcessUser user;
  if (!user.Sid()) return false;
  // One entry: full access for the user, passed on to what is created inside, and nothing
  // inherited from the temporary folder: on Windows as on Linux the folder is the user's alone.
  const DWORD dwAclSize = static_cast<DWORD>(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) -
                                             sizeof(DWORD) + GetLengthSid(user.Sid()));
  std::vector<DWORD> aclBuffer((dwAclSize + sizeof(DWORD) - 1) / sizeof(DWORD));
  PACL pAcl = reinterpret_cast<PACL>(aclBuffer.data());
  SECURITY_DESCRIPTOR sd;
  if (!InitializeAcl(pAcl, static_cast<DWORD>(aclBuffer.size() * sizeof(DWORD)), ACL_REVISION) ||
      !AddAccessAllowedAceEx(pAcl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                             FILE_ALL_ACCESS, user.Sid()) ||
      !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&sd, TRUE, pAcl, FALSE) ||
      !SetSecurityDescriptorControl(&sd, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
    return false;
  SECURITY_ATTRIBUTES sa{sizeof(sa), &sd, FALSE};
  return CreateDirectoryW(pszFolder, &sa) || GetLastError() == ERROR_ALREADY_EXISTS;
}

const char* CacheFolderRisk(LPCWSTR pszFolder) {
  const DWORD dwAttributes = GetFileAttributesW(pszFolder);
  if (dwAttributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD dwError = GetLastError();
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND
               ? "it does not exist"
               : "it cannot be examined";
  }
  if (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return "it is a link";
  if (!(dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) return "it is not a folder";
  return OwnershipRisk(pszFolder);
}
