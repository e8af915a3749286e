#include "app/CacheFolder.h"

#include <cwchar>
#include <vector>

#include "app/TextConv.h"
#include "win32/aclapi.h"
#include "win32/kernel.h"

namespace {

// The rights that would let someone put an entry into the folder, remove or rename one (or
// the folder itself), or change who may.
constexpr ACCESS_MASK kChangeRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD |
                                      DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                      GENERIC_ALL;

// The SID of the user the process runs as, from its token.
class CProcessUser {
 public:
  CProcessUser() {
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken)) return;
    DWORD dwSize = 0;
    GetTokenInformation(hToken, TokenUser, nullptr, 0, &dwSize);
    if (dwSize >= sizeof(TOKEN_USER)) {
      m_buffer.resize(dwSize);
      if (!GetTokenInformation(hToken, TokenUser, m_buffer.data(), dwSize, &dwSize))
        m_buffer.clear();
    }
    CloseHandle(hToken);
  }
  PSID Sid() const {
    return m_buffer.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(m_buffer.data())->User.Sid;
  }

 private:
  std::vector<BYTE> m_buffer;
};

// The system and the administrators may change any folder anyway; nobody else but the user.
bool IsTrusted(PSID pSid, PSID pUser) {
  return EqualSid(pSid, pUser) || IsWellKnownSid(pSid, WinLocalSystemSid) ||
         IsWellKnownSid(pSid, WinBuiltinAdministratorsSid);
}

bool OthersMayChange(PACL pDacl, PSID pUser) {
  if (!pDacl) return true;  // a null DACL grants everybody everything
  for (DWORD i = 0; i < pDacl->AceCount; ++i) {
    LPVOID pEntry = nullptr;
    if (!GetAce(pDacl, i, &pEntry)) return true;
    const auto* pAce = static_cast<const ACCESS_ALLOWED_ACE*>(pEntry);
    // Entries that only pass on to new children say nothing about the folder itself.
    if (pAce->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || (pAce->Header.AceFlags & INHERIT_ONLY_ACE))
      continue;
    PSID pSid = const_cast<DWORD*>(&pAce->SidStart);
    if ((pAce->Mask & kChangeRights) && !IsTrusted(pSid, pUser)) return true;
  }
  return false;
}

}  // namespace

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

  CProcessUser user;
  PSID pOwner = nullptr;
  PACL pDacl = nullptr;
  PSECURITY_DESCRIPTOR pSd = nullptr;
  if (!user.Sid() ||
      GetNamedSecurityInfoW(pszFolder, SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &pOwner,
                            nullptr, &pDacl, nullptr, &pSd) != ERROR_SUCCESS)
    return "it cannot be examined";
  const char* pszRisk = nullptr;
  if (!pOwner || !EqualSid(pOwner, user.Sid()))
    pszRisk = "it is not owned by this user";
  else if (OthersMayChange(pDacl, user.Sid()))
    pszRisk = "other users can write to it";
  LocalFree(pSd);
  return pszRisk;
}
