#include "app/UserOwnership.h"

#include "win32/aclapi.h"
#include "win32/kernel.h"

namespace {

// The rights that would let someone put an entry into a folder (or write a file), remove or
// rename one (or the entry itself), or change who may.
constexpr ACCESS_MASK kChangeRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD |
                                      DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                      GENERIC_ALL;

// The system and the administrators may change any entry anyway; nobody else but the user.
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
    // Entries that only pass on to new children say nothing about the entry itself.
    if (pAce->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || (pAce->Header.AceFlags & INHERIT_ONLY_ACE))
      continue;
    PSID pSid = const_cast<DWORD*>(&pAce->SidStart);
    if ((pAce->Mask & kChangeRights) && !IsTrusted(pSid, pUser)) return true;
  }
  return false;
}

}  // namespace

CProcessUser::CProcessUser() {
  HANDLE hToken = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken)) return;
  DWORD dwSize = 0;
  GetTokenInformation(hToken, TokenUser, nullptr, 0, &dwSize);
  if (dwSize >= sizeof(TOKEN_USER)) {
    m_buffer.resize(dwSize);
    if (!GetTokenInformation(hToken, TokenUser, m_buffer.data(), dwSize, &dwSize)) m_buffer.clear();
  }
  CloseHandle(hToken);
}

PSID CProcessUser::Sid() const {
  return m_buffer.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(m_buffer.data())->User.Sid;
}

const char* OwnershipRisk(LPCWSTR pszPath) {
  CProcessUser user;
  PSID pOwner = nullptr;
  PACL pDacl = nullptr;
  PSECURITY_DESCRIPTOR pSd = nullptr;
  if (!user.Sid() ||
      GetNamedSecurityInfoW(pszPath, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                            &pOwner, nullptr, &pDacl, nullptr, &pSd) != ERROR_SUCCESS)
    return "it cannot be examined";
  const char* pszRisk = nullptr;
  if (!pOwner || !EqualSid(pOwner, user.Sid()))
    pszRisk = "it is not owned by this user";
  else if (OthersMayChange(pDacl, user.Sid()))
    pszRisk = "other users can write to it";
  LocalFree(pSd);
  return pszRisk;
}
