// SIDs, the process token and the well-known SIDs the layer gives out.
#include "Sids.h"

#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "Handles.h"

namespace {

constexpr BYTE kSidRevision = 1;
constexpr BYTE kMaxSubAuthorities = 15;
constexpr BYTE kWorldAuthority = 1;
constexpr BYTE kNtAuthority = 5;
// The authority under which Unix users and groups are commonly given SIDs in mixed networks.
constexpr BYTE kUnixAuthority = 22;
constexpr DWORD kLocalSystemRid = 18;
constexpr DWORD kBuiltinDomainRid = 32;
constexpr DWORD kAdministratorsRid = 544;

std::string MakeSid(BYTE nAuthority, std::initializer_list<DWORD> subAuthorities) {
  std::string bytes(8 + 4 * subAuthorities.size(), '\0');
  bytes[0] = static_cast<char>(kSidRevision);
  bytes[1] = static_cast<char>(subAuthorities.size());
  bytes[7] = static_cast<char>(nAuthority);  // the authority is stored big-endian
  size_t nAt = 8;
  for (DWORD dwSub : subAuthorities) {
    std::memcpy(&bytes[nAt], &dwSub, sizeof(dwSub));
    nAt += 4;
  }
  return bytes;
}

// The process's token: who the process acts as.
class CToken : public CKernelObject {
 public:
  uid_t uid = geteuid();
};

}  // namespace

std::string Win32UserSid(uid_t uid) {
  if (uid == 0) return MakeSid(kNtAuthority, {kLocalSystemRid});
  return MakeSid(kUnixAuthority, {1, static_cast<DWORD>(uid)});
}

std::string Win32GroupSid(gid_t gid) {
  if (gid == 0) return MakeSid(kNtAuthority, {kBuiltinDomainRid, kAdministratorsRid});
  return MakeSid(kUnixAuthority, {2, static_cast<DWORD>(gid)});
}

std::string Win32WorldSid() { return MakeSid(kWorldAuthority, {0}); }

std::string Win32SidBytes(PSID pSid) {
  if (!pSid) return std::string();
  const auto* pBytes = static_cast<const BYTE*>(pSid);
  if (pBytes[0] != kSidRevision || pBytes[1] > kMaxSubAuthorities) return std::string();
  return std::string(reinterpret_cast<const char*>(pBytes), 8 + 4 * size_t{pBytes[1]});
}

HANDLE WINAPI GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
  if (!TokenHandle || ProcessHandle != GetCurrentProcess() || (DesiredAccess & ~TOKEN_QUERY)) {
    SetLastError(ProcessHandle != GetCurrentProcess() ? ERROR_INVALID_HANDLE
                                                      : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *TokenHandle = Win32OpenHandle(std::make_shared<CToken>());
  return *TokenHandle ? TRUE : FALSE;
}

BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                LPVOID TokenInformation, DWORD TokenInformationLength,
                                PDWORD ReturnLength) {
  std::shared_ptr<CToken> pToken = Win32HandleAs<CToken>(TokenHandle);
  if (!pToken) return FALSE;
  if (TokenInformationClass != TokenUser || !ReturnLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string sid = Win32UserSid(pToken->uid);
  const DWORD dwNeeded = static_cast<DWORD>(sizeof(TOKEN_USER) + sid.size());
  *ReturnLength = dwNeeded;
  if (!TokenInformation || TokenInformationLength < dwNeeded) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // The SID follows the record, which points to it, as on Windows.
  auto* pUser = static_cast<TOKEN_USER*>(TokenInformation);
  BYTE* pSid = static_cast<BYTE*>(TokenInformation) + sizeof(TOKEN_USER);
  std::memcpy(pSid, sid.data(), sid.size());
  pUser->User.Sid = pSid;
  pUser->User.Attributes = 0;
  return TRUE;
}

BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2) {
  const std::string first = Win32SidBytes(pSid1);
  const std::string second = Win32SidBytes(pSid2);
  if (first.empty() || second.empty()) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return first == second ? TRUE : FALSE;
}

DWORD WINAPI GetLengthSid(PSID pSid) { return static_cast<DWORD>(Win32SidBytes(pSid).size()); }

BOOL WINAPI IsWellKnownSid(PSID pSid, WELL_KNOWN_SID_TYPE WellKnownSidType) {
  const std::string sid = Win32SidBytes(pSid);
  switch (WellKnownSidType) {
    case WinLocalSystemSid:
      return sid == Win32UserSid(0) ? TRUE : FALSE;
    case WinBuiltinAdministratorsSid:
      return sid == Win32GroupSid(0) ? TRUE : FALSE;
  }
  return FALSE;
}
