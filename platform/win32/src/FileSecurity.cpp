// A file's security as Windows describes it, spelt from the inode's owner, group and mode,
// and new folders whose mode a security descriptor spells.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "win32/FileNames.h"
#include "Sids.h"

namespace {

// The rights one permission triad gives on Windows' terms (the file and folder meanings of
// each bit share their values).
constexpr ACCESS_MASK kReadRights = FILE_LIST_DIRECTORY | 0x0008 | 0x0080 | SYNCHRONIZE;
constexpr ACCESS_MASK kWriteRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | 0x0010 | 0x0100;
constexpr ACCESS_MASK kExecuteRights = FILE_TRAVERSE;

ACCESS_MASK TriadRights(mode_t triad, bool bFolderWithoutSticky) {
  ACCESS_MASK mask = 0;
  if (triad & 4) mask |= kReadRights;
  if (triad & 2) mask |= kWriteRights | (bFolderWithoutSticky ? FILE_DELETE_CHILD : 0);
  if (triad & 1) mask |= kExecuteRights;
  return mask;
}

// The ACEs in order, one per SID, rights of repeated SIDs merged.
class CGrants {
 public:
  void Grant(const std::string& sid, ACCESS_MASK mask) {
    if (mask == 0) return;
    for (auto& [grantee, rights] : m_grants)
      if (grantee == sid) {
        rights |= mask;
        return;
      }
    m_grants.emplace_back(sid, mask);
  }
  const std::vector<std::pair<std::string, ACCESS_MASK>>& List() const { return m_grants; }

 private:
  std::vector<std::pair<std::string, ACCESS_MASK>> m_grants;
};

// The folder an entry is listed in, by the entry's path.
std::string ParentOf(const std::string& path) {
  size_t nEnd = path.find_last_not_of('/');
  if (nEnd == std::string::npos) return std::string();  // "/" has none
  size_t nSlash = path.find_last_of('/', nEnd);
  if (nSlash == std::string::npos) return ".";
  size_t nKeep = path.find_last_not_of('/', nSlash);
  return nKeep == std::string::npos ? "/" : path.substr(0, nKeep + 1);
}

CGrants GrantsOf(const std::string& path, const struct stat& info) {
  const bool bFolderWithoutSticky = S_ISDIR(info.st_mode) && !(info.st_mode & S_ISVTX);
  CGrants grants;
  const std::string owner = Win32UserSid(info.st_uid);
  grants.Grant(owner, TriadRights((info.st_mode >> 6) & 7, bFolderWithoutSticky) | READ_CONTROL |
                          WRITE_DAC | WRITE_OWNER);
  grants.Grant(Win32GroupSid(info.st_gid), TriadRights((info.st_mode >> 3) & 7, bFolderWithoutSticky));
  grants.Grant(Win32WorldSid(), TriadRights(info.st_mode & 7, bFolderWithoutSticky));

  // Removing or renaming the entry is up to its folder: its owner always, and those who may
  // write to it unless the sticky bit keeps them to their own entries.
  const std::string parent = ParentOf(path);
  struct stat folder {};
  if (parent.empty() || stat(parent.c_str(), &folder) != 0) return grants;
  grants.Grant(Win32UserSid(folder.st_uid), DELETE);
  if (!(folder.st_mode & S_ISVTX)) {
    if ((folder.st_mode & (S_IWGRP | S_IXGRP)) == (S_IWGRP | S_IXGRP))
      grants.Grant(Win32GroupSid(folder.st_gid), DELETE);
    if ((folder.st_mode & (S_IWOTH | S_IXOTH)) == (S_IWOTH | S_IXOTH))
      grants.Grant(Win32WorldSid(), DELETE);
  }
  return grants;
}

DWORD ErrorFromErrno(int nError, const std::string& path) {
  switch (nError) {
    case ENOENT: {
      std::string parent = ParentOf(path);
      struct stat folder {};
      return !parent.empty() && stat(parent.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)
                 ? ERROR_FILE_NOT_FOUND
                 : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERROR_PATH_NOT_FOUND;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// The permission triad an ACE's rights spell.
mode_t TriadOf(ACCESS_MASK mask) {
  if (mask & GENERIC_ALL) return 7;
  mode_t triad = 0;
  if (mask & (FILE_LIST_DIRECTORY | GENERIC_READ)) triad |= 4;
  if (mask & (FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | GENERIC_WRITE)) triad |= 2;
  if (mask & (FILE_TRAVERSE | GENERIC_EXECUTE)) triad |= 1;
  return triad;
}

// The mode a new folder's DACL spells; false (with the error set) for a grant the mode cannot
// express: a deny entry, or a SID other than the caller, its group and Everyone.
bool ModeFromDacl(PACL pDacl, mode_t* pMode) {
  if (!pDacl) {  // a null DACL lets everybody do everything
    *pMode = 0777;
    return true;
  }
  const std::string user = Win32UserSid(geteuid());
  const std::string group = Win32GroupSid(getegid());
  const std::string world = Win32WorldSid();
  mode_t mode = 0;
  for (DWORD i = 0; i < pDacl->AceCount; ++i) {
    LPVOID pEntry = nullptr;
    if (!GetAce(pDacl, i, &pEntry)) return false;
    auto* pAce = static_cast<ACCESS_ALLOWED_ACE*>(pEntry);
    if (pAce->Header.AceFlags & INHERIT_ONLY_ACE) continue;  // for children only
    const std::string sid = Win32SidBytes(&pAce->SidStart);
    if (pAce->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || sid.empty() ||
        sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + sid.size() > pAce->Header.AceSize) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return false;
    }
    const mode_t triad = TriadOf(pAce->Mask);
    if (sid == user) {
      mode |= triad << 6;
    } else if (sid == group) {
      mode |= triad << 3;
    } else if (sid == world) {
      mode |= triad;
    } else if (!IsWellKnownSid(&pAce->SidStart, WinLocalSystemSid) &&
               !IsWellKnownSid(&pAce->SidStart, WinBuiltinAdministratorsSid)) {
      // Root may do anything anyway; anyone else would need an ACL the mode cannot hold.
      SetLastError(ERROR_NOT_SUPPORTED);
      return false;
    }
  }
  *pMode = mode;
  return true;
}

}  // namespace

DWORD WINAPI GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                                   SECURITY_INFORMATION SecurityInfo, PSID* ppsidOwner,
                                   PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                                   PSECURITY_DESCRIPTOR* ppSecurityDescriptor) {
  if (!pObjectName || ObjectType != SE_FILE_OBJECT || !ppSecurityDescriptor ||
      ((SecurityInfo & OWNER_SECURITY_INFORMATION) && !ppsidOwner) ||
      ((SecurityInfo & GROUP_SECURITY_INFORMATION) && !ppsidGroup) ||
      ((SecurityInfo & DACL_SECURITY_INFORMATION) && !ppDacl))
    return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!Win32FileNameFromWide(pObjectName, path)) return ERROR_INVALID_NAME;
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return ErrorFromErrno(errno, path);

  const std::string owner = Win32UserSid(info.st_uid);
  const std::string group = Win32GroupSid(info.st_gid);
  const CGrants grants = GrantsOf(path, info);
  size_t nAcl = sizeof(ACL);
  for (const auto& grant : grants.List())
    nAcl += sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + grant.first.size();

  // One block: the descriptor, then the SIDs and the ACL it points to.
  const size_t nOwnerAt = sizeof(SECURITY_DESCRIPTOR);
  const size_t nGroupAt = nOwnerAt + owner.size();
  const size_t nAclAt = nGroupAt + group.size();
  BYTE* pBlock = static_cast<BYTE*>(std::calloc(1, nAclAt + nAcl));
  if (!pBlock) return ERROR_NOT_ENOUGH_MEMORY;
  auto* pSd = reinterpret_cast<SECURITY_DESCRIPTOR*>(pBlock);
  InitializeSecurityDescriptor(pSd, SECURITY_DESCRIPTOR_REVISION);
  std::memcpy(pBlock + nOwnerAt, owner.data(), owner.size());
  std::memcpy(pBlock + nGroupAt, group.data(), group.size());
  auto* pAcl = reinterpret_cast<PACL>(pBlock + nAclAt);
  InitializeAcl(pAcl, static_cast<DWORD>(nAcl), ACL_REVISION);
  for (const auto& [sid, mask] : grants.List())
    AddAccessAllowedAceEx(pAcl, ACL_REVISION, 0, mask, const_cast<char*>(sid.data()));
  pSd->Owner = pBlock + nOwnerAt;
  pSd->Group = pBlock + nGroupAt;
  SetSecurityDescriptorDacl(pSd, TRUE, pAcl, FALSE);

  if (SecurityInfo & OWNER_SECURITY_INFORMATION) *ppsidOwner = pSd->Owner;
  if (SecurityInfo & GROUP_SECURITY_INFORMATION) *ppsidGroup = pSd->Group;
  if (SecurityInfo & DACL_SECURITY_INFORMATION) *ppDacl = pAcl;
  if (ppSacl) *ppSacl = nullptr;
  *ppSecurityDescriptor = pSd;
  return ERROR_SUCCESS;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  std::string path;
  if (!lpPathName || !Win32FileNameFromWide(lpPathName, path) || path.empty()) {
    SetLastError(lpPathName && *lpPathName ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  mode_t mode = 0777;
  bool bExact = false;
  const auto* pSd = lpSecurityAttributes ? static_cast<const SECURITY_DESCRIPTOR*>(
                                               lpSecurityAttributes->lpSecurityDescriptor)
                                         : nullptr;
  if (pSd && (pSd->Control & SE_DACL_PRESENT)) {
    if (!ModeFromDacl(pSd->Dacl, &mode)) return FALSE;
    bExact = true;
  }
  if (mkdir(path.c_str(), mode) != 0) {
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno, path));
    return FALSE;
  }
  if (!bExact) return TRUE;
  // A descriptor is not subject to the umask. The umask only ever takes bits away, so the
  // folder is never more open than asked for before this; the folder is changed through a
  // descriptor of its own, never through a link someone might have put in its place.
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const bool bDone = fd >= 0 && fchmod(fd, mode) == 0;
  if (fd >= 0) close(fd);
  if (!bDone) {
    rmdir(path.c_str());
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}
