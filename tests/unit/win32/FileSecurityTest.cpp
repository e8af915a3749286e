// Folder security in Windows terms: new folders whose mode a DACL spells, and the owner and
// DACL a folder's inode reads as.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"
#include "win32/aclapi.h"

namespace {

// The tests' paths are the file system's bytes, UTF-8 by the layer's default file-name rule.
std::wstring Widen(const std::string& strUtf8) {
  // The length of -1 makes the count include the terminating null, so an empty string gives 1, not
  // 0. The final pop_back drops that null, because std::wstring keeps its own.
  const int nWide = MultiByteToWideChar(CP_UTF8, 0, strUtf8.c_str(), -1, nullptr, 0);
  if (nWide <= 0) return std::wstring();
  std::wstring strWide(static_cast<size_t>(nWide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, strUtf8.c_str(), -1, strWide.data(), nWide);
  strWide.pop_back();
  return strWide;
}

// The process user's SID, from the token.
std::vector<BYTE> TokenUserSid() {
  // The size is asked for first: the call without a buffer has to fail with
  // ERROR_INSUFFICIENT_BUFFER and leave the needed byte count in dwSize, which then sizes the
  // buffer for the second call.
  HANDLE hToken = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken));
  DWORD dwSize = 0;
  EXPECT_FALSE(GetTokenInformation(hToken, TokenUser, nullptr, 0, &dwSize));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<BYTE> buffer(dwSize);
  EXPECT_TRUE(GetTokenInformation(hToken, TokenUser, buffer.data(), dwSize, &dwSize));
  CloseHandle(hToken);
  // The SID pointer leads into the local buffer, so the bytes are copied out before the buffer
  // goes away. Returning them as a vector also lets tests compare SIDs with ==.
  PSID pSid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  const BYTE* pBytes = static_cast<const BYTE*>(pSid);
  return std::vector<BYTE>(pBytes, pBytes + GetLengthSid(pSid));
}

// S-1-1-0, built by hand as a caller on Windows might.
std::vector<BYTE> WorldSid() { return {1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}; }
// S-1-22-1-65534: a user other than the caller.
std::vector<BYTE> OtherUserSid() { return {1, 2, 0, 0, 0, 0, 0, 22, 1, 0, 0, 0, 0xFE, 0xFF, 0, 0}; }

// One allow entry of the DACL under test. The SID is chosen when the test runs, because the
// calling user's is known only then.
struct SGrant {
  bool bWorld;  // Everyone, else the calling user
  DWORD dwMask;
};

// A list of grants and the exact permission bits the new folder must end up with.
struct SDaclCase {
  const char* pszLabel;
  std::vector<SGrant> grants;
  mode_t expected;
};

// GoogleTest finds this by argument lookup and prints the label in place of the raw bytes of the
// case.
void PrintTo(const SDaclCase& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class NewFolderDacl : public testing::TestWithParam<SDaclCase> {
 protected:
  CScratchFolder m_folder;
};

// Turns the grants into ACL entries, wraps the ACL in a security descriptor, creates a folder with
// it and reads the mode back through stat, so the result is checked from the POSIX side.
TEST_P(NewFolderDacl, GivesExactlyTheModeItSpells) {
  std::vector<BYTE> user = TokenUserSid();
  std::vector<BYTE> world = WorldSid();
  // A vector of DWORDs rather than bytes gives the ACL its DWORD alignment. 64 of them make 256
  // bytes for the header and the entries.
  std::vector<DWORD> aclBuffer(64);
  PACL pAcl = reinterpret_cast<PACL>(aclBuffer.data());
  ASSERT_TRUE(InitializeAcl(pAcl, static_cast<DWORD>(aclBuffer.size() * sizeof(DWORD)), ACL_REVISION));
  for (const SGrant& grant : GetParam().grants)
    ASSERT_TRUE(AddAccessAllowedAceEx(pAcl, ACL_REVISION, CONTAINER_INHERIT_ACE, grant.dwMask,
                                      grant.bWorld ? world.data() : user.data()));
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  // The first TRUE says that a DACL is present. With no grants it is present but empty, which
  // allows nobody anything; a missing DACL would mean the opposite on Windows.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, pAcl, FALSE));
  SECURITY_ATTRIBUTES sa{sizeof(sa), &sd, FALSE};

  const std::string strPath = m_folder / "made";
  // With 077 in force, a mode that went through the umask would lose its group and other bits, and
  // 0705 would come out as 0700. The old value is put back before the assertion, so a failure
  // cannot leave it changed for later tests.
  const mode_t previous = umask(077);  // a descriptor's mode is not the umask's business
  const BOOL bMade = CreateDirectoryW(Widen(strPath).c_str(), &sa);
  umask(previous);
  ASSERT_TRUE(bMade);
  struct stat info {};
  ASSERT_EQ(stat(strPath.c_str(), &info), 0);
  // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a stray one of
  // these fails the test too.
  EXPECT_EQ(info.st_mode & 07777, GetParam().expected);
}

// The user's grants give the first digit and Everyone's the last: read and execute make 4 + 1 = 5,
// adding files and traversing make 2 + 1 = 3. The group digit stays 0, as no entry names a group.
INSTANTIATE_TEST_SUITE_P(
    Dacls, NewFolderDacl,
    testing::Values(SDaclCase{"UserAlone", {{false, FILE_ALL_ACCESS}}, 0700},
                    SDaclCase{"UserAndEveryoneReading",
                              {{false, GENERIC_ALL}, {true, GENERIC_READ | GENERIC_EXECUTE}},
                              0705},
                    SDaclCase{"EveryoneAddingEntries",
                              {{false, FILE_ALL_ACCESS}, {true, FILE_ADD_FILE | FILE_TRAVERSE}},
                              0703},
                    SDaclCase{"NobodyAtAll", {}, 0000}),
    [](const testing::TestParamInfo<SDaclCase>& info) { return std::string(info.param.pszLabel); });

TEST(NewFolder, RefusesWhatTheModeCannotSayAndTakesNoExistingName) {
  CScratchFolder folder;
  std::vector<BYTE> other = OtherUserSid();
  std::vector<DWORD> aclBuffer(16);
  PACL pAcl = reinterpret_cast<PACL>(aclBuffer.data());
  ASSERT_TRUE(InitializeAcl(pAcl, static_cast<DWORD>(aclBuffer.size() * sizeof(DWORD)), ACL_REVISION));
  // The only entry names a particular user who is not the caller, which owner, group and other
  // bits cannot express. The call must fail rather than create a folder with a near match.
  ASSERT_TRUE(AddAccessAllowedAceEx(pAcl, ACL_REVISION, 0, FILE_ALL_ACCESS, other.data()));
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, pAcl, FALSE);
  SECURITY_ATTRIBUTES sa{sizeof(sa), &sd, FALSE};
  EXPECT_FALSE(CreateDirectoryW(Widen(folder / "for-another").c_str(), &sa));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(std::filesystem::exists(folder / "for-another"));

  // A name already taken, by a link as much as by a folder, is never taken over.
  std::filesystem::create_directory_symlink(folder / "", folder / "link");
  EXPECT_FALSE(CreateDirectoryW(Widen(folder / "link").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // Here the parent is missing, which is reported as a path not found, unlike a missing last
  // component.
  EXPECT_FALSE(CreateDirectoryW(Widen(folder / "missing/child").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// The rights of each SID in a folder's DACL.
struct SReadBack {
  std::vector<BYTE> owner;
  std::vector<std::pair<std::vector<BYTE>, ACCESS_MASK>> entries;
};

// Copies the owner and the entries into vectors, so the result outlives the descriptor. A failed
// call is recorded as a test failure and gives an empty result.
SReadBack ReadBack(const std::string& strPath) {
  SReadBack result;
  PSID pOwner = nullptr;
  PACL pDacl = nullptr;
  PSECURITY_DESCRIPTOR pSd = nullptr;
  EXPECT_EQ(GetNamedSecurityInfoW(Widen(strPath).c_str(), SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                  &pOwner, nullptr, &pDacl, nullptr, &pSd),
            static_cast<DWORD>(ERROR_SUCCESS));
  if (!pSd) return result;
  const BYTE* pOwnerBytes = static_cast<const BYTE*>(pOwner);
  // pOwner and pDacl point into the block behind pSd, so everything is copied before LocalFree
  // releases it.
  result.owner.assign(pOwnerBytes, pOwnerBytes + GetLengthSid(pOwner));
  for (DWORD i = 0; i < pDacl->AceCount; ++i) {
    LPVOID pEntry = nullptr;
    EXPECT_TRUE(GetAce(pDacl, i, &pEntry));
    auto* pAce = static_cast<ACCESS_ALLOWED_ACE*>(pEntry);
    // SidStart is only the first DWORD of the SID; the rest follows it in the entry, so its length
    // has to come from GetLengthSid.
    const BYTE* pSid = reinterpret_cast<const BYTE*>(&pAce->SidStart);
    result.entries.emplace_back(std::vector<BYTE>(pSid, pSid + GetLengthSid(&pAce->SidStart)),
                                pAce->Mask);
  }
  LocalFree(pSd);
  return result;
}

// Joins the masks of all entries for one SID, since its rights may be spread over several. A SID
// without an entry gives 0.
ACCESS_MASK RightsOf(const SReadBack& readBack, const std::vector<BYTE>& sid) {
  ACCESS_MASK mask = 0;
  for (const auto& [entrySid, entryMask] : readBack.entries)
    if (entrySid == sid) mask |= entryMask;
  return mask;
}

TEST(FolderSecurity, OwnerIsTheTokensUserAndTheDaclSpellsTheMode) {
  CScratchFolder folder;
  const std::string strPath = folder / "cache";
  ASSERT_EQ(mkdir(strPath.c_str(), 0700), 0);
  // The containing folder's mode counts as well, because it decides who may delete or rename this
  // one. It is closed first so that the early checks see only the folder's own mode.
  ASSERT_EQ(chmod(folder.Path().c_str(), 0700), 0);
  // chmod sets the exact mode, whereas a mode given to mkdir would be cut by the umask.
  ASSERT_EQ(chmod(strPath.c_str(), 0755), 0);
  SReadBack readBack = ReadBack(strPath);
  std::vector<BYTE> user = TokenUserSid();
  EXPECT_EQ(readBack.owner, user);
  EXPECT_TRUE(EqualSid(readBack.owner.data(), user.data()));
  EXPECT_NE(RightsOf(readBack, user) & FILE_ADD_FILE, 0u);
  EXPECT_EQ(RightsOf(readBack, WorldSid()) & (FILE_ADD_FILE | DELETE), 0u) << "others read only";
  EXPECT_NE(RightsOf(readBack, WorldSid()) & FILE_LIST_DIRECTORY, 0u);

  // Everyone may add entries; with the sticky bit they may not delete the others'.
  ASSERT_EQ(chmod(strPath.c_str(), 0777), 0);
  EXPECT_NE(RightsOf(ReadBack(strPath), WorldSid()) & FILE_DELETE_CHILD, 0u);
  ASSERT_EQ(chmod(strPath.c_str(), 01777), 0);
  EXPECT_EQ(RightsOf(ReadBack(strPath), WorldSid()) & FILE_DELETE_CHILD, 0u);
  EXPECT_NE(RightsOf(ReadBack(strPath), WorldSid()) & FILE_ADD_FILE, 0u);

  // Whoever may write to the containing folder without the sticky bit may swap this one.
  ASSERT_EQ(chmod(strPath.c_str(), 0700), 0);
  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
  // The folder itself is 0700 and gives others nothing, so the whole mask must be the DELETE that
  // comes from the container's 0777.
  EXPECT_EQ(RightsOf(ReadBack(strPath), WorldSid()), static_cast<ACCESS_MASK>(DELETE));
  ASSERT_EQ(chmod(folder.Path().c_str(), 01777), 0);
  EXPECT_EQ(RightsOf(ReadBack(strPath), WorldSid()), 0u);
}

TEST(FolderSecurity, RootAndItsGroupAreTheSystemAndTheAdministrators) {
  // Only root can be sure of giving a folder to user 0 and group 0, so other users skip the test.
  if (geteuid() != 0) GTEST_SKIP() << "needs a file owned by root";
  CScratchFolder folder;
  ASSERT_EQ(chown(folder.Path().c_str(), 0, 0), 0);
  PSID pOwner = nullptr;
  PSID pGroup = nullptr;
  PACL pDacl = nullptr;
  PSECURITY_DESCRIPTOR pSd = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoW(Widen(folder / "").c_str(), SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION,
                                  &pOwner, &pGroup, &pDacl, nullptr, &pSd),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(IsWellKnownSid(pOwner, WinLocalSystemSid));
  EXPECT_TRUE(IsWellKnownSid(pGroup, WinBuiltinAdministratorsSid));
  EXPECT_FALSE(IsWellKnownSid(pOwner, WinBuiltinAdministratorsSid));
  // The DACL was not among the requested parts, so its pointer must be null even though a place
  // for it was passed.
  EXPECT_EQ(pDacl, nullptr) << "only what was asked for";
  LocalFree(pSd);
  SetLastError(0);
  // The error is the return value itself, so GetLastError is not consulted.
  EXPECT_EQ(GetNamedSecurityInfoW(Widen(folder / "missing").c_str(), SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION, &pOwner, nullptr, nullptr, nullptr,
                                  &pSd),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
