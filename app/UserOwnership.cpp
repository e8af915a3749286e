#include "app/UserOwnership.h"

#include "win32/aclapi.h"
#include "win32/kernel.h"

namespace {

// The rights that would let someone put an entry into a folder (or write a file), remove or
// rename one (or the entry itself), or change who may.
constexpr ACCESS_MASK kChangeRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD |
                                      DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                      GENERIC_ALL;
// The rights that would let someone change what a file says: FILE_WRITE_DATA and
// FILE_APPEND_DATA share their values with FILE_ADD_FILE and FILE_ADD_SUBDIRECTORY.
constexpr ACCESS_MASK kContentRights =
    FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// The system and the administrators may change any entry anyway; nobody else but the user.
bool IsTrusted(PSID pSid, PSID pUser) {
  return EqualSid(pSid, pUser) || IsWellKnownSid(pSid, WinLocalSystemSid) ||
         IsWellKnownSid(pSid, WinBuiltinAdministratorsSid);
}

bool OthersMayChange(PACL pDacl, PSID pUser, ACCESS_MASK rights) {
  if (!pDacl) return true;  // a null DACL grants everybody everything
  for (DWORD i = 0; i < pDacl->AceCount; ++i) {
    LPVOID pEntry = nullptr;
    if (!GetAce(pDacl, i, &pEntry)) return true;
    const auto* pAce = static_cast<const ACCESS_ALLOWED_ACE*>(pEntry);
    // Entries that only pass on to new children say nothing about the entry itself.
    if (pAce->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || (pAce->Header.AceFlags & INHERIT_ONLY_ACE))
      continue;
    PSID pSid = const_cast<DWORD*>(&pAce->SidStart);
    if ((pAce->Mask & rights) && !IsTrusted(pSid, pUser)) return true;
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

namespace {

// Why the entry is not the user's word: another owner (the system too, unless it may own the
// entry), or somebody untrusted holding one of the rights. Null when neither.
const char* SecurityRisk(LPCWSTR pszPath, bool bSystemMayOwn, ACCESS_MASK rights) {
  CProcessUser user;
  PSID pOwner = nullptr;
  PACL pDacl = nullptr;
  PSECURITY_DESCRIPTOR pSd = nullptr;
  if (!user.Sid() ||
      GetNamedSecurityInfoW(pszPath, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                            &pOwner, nullptr, &pDacl, nullptr, &pSd) != ERROR_SUCCESS)
    return "it cannot be examined";
  const bool bOwner = pOwner && (EqualSid(pOwner, user.Sid()) ||
                                 (bSystemMayOwn && IsWellKnownSid(pOwner, WinLocalSystemSid)));
  const char* pszRisk = nullptr;
  if (!bOwner)
    pszRisk = bSystemMayOwn ? "it is not owned by this user or root" : "it is not owned by this user";
  else if (OthersMayChange(pDacl, user.Sid(), rights))
    pszRisk = "other users can write to it";
  LocalFree(pSd);
  return pszRisk;
}

}  // namespace

const char* OwnershipRisk(LPCWSTR pszPath) { return SecurityRisk(pszPath, false, kChangeRights); }

const char* ContentRisk(LPCWSTR pszPath) {
  const DWORD dwAttributes = GetFileAttributesW(pszPath);
  if (dwAttributes == INVALID_FILE_ATTRIBUTES) return "it cannot be examined";
  if (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return "it is a link";
  if (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) return "it is a folder";
  return SecurityRisk(pszPath, true, kContentRights);
}
