// ACLs and absolute security descriptors, laid out as on Windows so that callers may walk
// them with the structures of win32/aclapi.h.
#include <cstdlib>
#include <cstring>

#include "Sids.h"

namespace {

constexpr size_t kAceBase = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD);

// The ACE at an index, or null when the ACL holds fewer (or is malformed).
ACE_HEADER* AceAt(PACL pAcl, DWORD dwIndex) {
  if (!pAcl || pAcl->AclRevision != ACL_REVISION || dwIndex >= pAcl->AceCount) return nullptr;
  BYTE* pAt = reinterpret_cast<BYTE*>(pAcl) + sizeof(ACL);
  BYTE* pEnd = reinterpret_cast<BYTE*>(pAcl) + pAcl->AclSize;
  for (DWORD i = 0;; ++i) {
    if (pAt + sizeof(ACE_HEADER) > pEnd) return nullptr;
    auto* pAce = reinterpret_cast<ACE_HEADER*>(pAt);
    if (pAce->AceSize < sizeof(ACE_HEADER) || pAt + pAce->AceSize > pEnd) return nullptr;
    if (i == dwIndex) return pAce;
    pAt += pAce->AceSize;
  }
}

// Where the next ACE goes; null when the ACL is malformed.
BYTE* AclEnd(PACL pAcl) {
  if (pAcl->AceCount == 0) return reinterpret_cast<BYTE*>(pAcl) + sizeof(ACL);
  ACE_HEADER* pLast = AceAt(pAcl, pAcl->AceCount - 1u);
  return pLast ? reinterpret_cast<BYTE*>(pLast) + pLast->AceSize : nullptr;
}

SECURITY_DESCRIPTOR* Descriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor) {
  auto* pSd = static_cast<SECURITY_DESCRIPTOR*>(pSecurityDescriptor);
  if (!pSd || pSd->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return pSd;
}

}  // namespace

BOOL WINAPI InitializeAcl(PACL pAcl, DWORD nAclLength, DWORD dwAclRevision) {
  if (!pAcl || dwAclRevision != ACL_REVISION || nAclLength < sizeof(ACL) || nAclLength > 0xFFFF ||
      nAclLength % sizeof(DWORD) != 0) {
    SetLastError(pAcl && nAclLength < sizeof(ACL) ? ERROR_INSUFFICIENT_BUFFER
                                                  : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pAcl = ACL{ACL_REVISION, 0, static_cast<WORD>(nAclLength), 0, 0};
  return TRUE;
}

BOOL WINAPI AddAccessAllowedAceEx(PACL pAcl, DWORD dwAceRevision, DWORD AceFlags,
                                  DWORD AccessMask, PSID pSid) {
  const std::string sid = Win32SidBytes(pSid);
  if (!pAcl || pAcl->AclRevision != ACL_REVISION || dwAceRevision != ACL_REVISION ||
      AceFlags > 0xFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (sid.empty()) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  BYTE* pAt = AclEnd(pAcl);
  const size_t nSize = kAceBase + sid.size();
  if (!pAt) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pAt + nSize > reinterpret_cast<BYTE*>(pAcl) + pAcl->AclSize) {
    SetLastError(ERROR_ALLOTTED_SPACE_EXCEEDED);
    return FALSE;
  }
  auto* pAce = reinterpret_cast<ACCESS_ALLOWED_ACE*>(pAt);
  pAce->Header = ACE_HEADER{ACCESS_ALLOWED_ACE_TYPE, static_cast<BYTE>(AceFlags),
                            static_cast<WORD>(nSize)};
  pAce->Mask = AccessMask;
  std::memcpy(&pAce->SidStart, sid.data(), sid.size());
  ++pAcl->AceCount;
  return TRUE;
}

BOOL WINAPI GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce) {
  ACE_HEADER* pFound = pAce ? AceAt(pAcl, dwAceIndex) : nullptr;
  if (!pFound) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pAce = pFound;
  return TRUE;
}

BOOL WINAPI InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor,
                                         DWORD dwRevision) {
  if (!pSecurityDescriptor || dwRevision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<SECURITY_DESCRIPTOR*>(pSecurityDescriptor) =
      SECURITY_DESCRIPTOR{SECURITY_DESCRIPTOR_REVISION, 0, 0, nullptr, nullptr, nullptr, nullptr};
  return TRUE;
}

BOOL WINAPI SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent,
                                      PACL pDacl, BOOL /*bDaclDefaulted*/) {
  SECURITY_DESCRIPTOR* pSd = Descriptor(pSecurityDescriptor);
  if (!pSd) return FALSE;
  pSd->Dacl = bDaclPresent ? pDacl : nullptr;
  if (bDaclPresent)
    pSd->Control |= SE_DACL_PRESENT;
  else
    pSd->Control &= static_cast<SECURITY_DESCRIPTOR_CONTROL>(~SE_DACL_PRESENT);
  return TRUE;
}

BOOL WINAPI SetSecurityDescriptorControl(PSECURITY_DESCRIPTOR pSecurityDescriptor,
                                         SECURITY_DESCRIPTOR_CONTROL ControlBitsOfInterest,
                                         SECURITY_DESCRIPTOR_CONTROL ControlBitsToSet) {
  SECURITY_DESCRIPTOR* pSd = Descriptor(pSecurityDescriptor);
  // Only the protection bit may be set this way, as on Windows for the bits the layer keeps.
  if (!pSd) return FALSE;
  if ((ControlBitsOfInterest | ControlBitsToSet) & ~SE_DACL_PROTECTED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pSd->Control = static_cast<SECURITY_DESCRIPTOR_CONTROL>(
      (pSd->Control & ~ControlBitsOfInterest) | (ControlBitsToSet & ControlBitsOfInterest));
  return TRUE;
}

HLOCAL WINAPI LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}
