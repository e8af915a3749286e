#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ScratchFolder.h"
#include "support/WideText.h"
#include "win32/kernel.h"
#include "win32/tlhelp32.h"

namespace {

namespace fs = std::filesystem;

// No pid is ever this large (the kernel's limit is 2^22).
constexpr DWORD kNoSuchPid = 0x7FFFFFF0;

std::string ExeOf(pid_t pid) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

// Copies of /bin/sleep started from folders of their own, killed by pid at the end.
class Processes : public testing::Test {
 protected:
  void TearDown() override {
    while (!m_children.empty()) Reap(m_children.back());
  }

  // Starts a copy of sleep at folder/name and waits until the exec has happened.
  pid_t Start(const std::string& strRelative) {
    std::string strPath = m_folder / strRelative;
    fs::create_directories(fs::path(strPath).parent_path());
    fs::copy_file("/bin/sleep", strPath);
    pid_t pid = fork();
    if (pid == 0) {
      execl(strPath.c_str(), strPath.c_str(), "30", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0) return -1;
    m_children.push_back(pid);
    for (int i = 0; i < 500 && ExeOf(pid) != strPath; ++i) usleep(10000);
    return ExeOf(pid) == strPath ? pid : -1;
  }

  void Reap(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::erase(m_children, pid);
  }

  CScratchFolder m_folder;
  std::vector<pid_t> m_children;
};

std::vector<PROCESSENTRY32W> Snapshot() {
  std::vector<PROCESSENTRY32W> entries;
  HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  EXPECT_NE(hSnapshot, INVALID_HANDLE_VALUE);
  if (hSnapshot == INVALID_HANDLE_VALUE) return entries;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL bMore = Process32FirstW(hSnapshot, &entry); bMore;
       bMore = Process32NextW(hSnapshot, &entry))
    entries.push_back(entry);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  CloseHandle(hSnapshot);
  return entries;
}

const PROCESSENTRY32W* FindPid(const std::vector<PROCESSENTRY32W>& entries, DWORD dwPid) {
  for (const PROCESSENTRY32W& e : entries)
    if (e.th32ProcessID == dwPid) return &e;
  return nullptr;
}

std::wstring ImagePath(DWORD dwPid, DWORD nSize = MAX_PATH, DWORD* pResult = nullptr) {
  HANDLE hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwPid);
  if (!hProcess) return L"<no process>";
  std::vector<WCHAR> buffer(nSize + 1, L'#');
  DWORD dwLength = GetProcessImageFileNameW(hProcess, buffer.data(), nSize);
  if (pResult) *pResult = dwLength;
  CloseHandle(hProcess);
  return dwLength == 0 ? std::wstring() : std::wstring(buffer.data());
}

TEST_F(Processes, StartedProcessesAppearInPidOrderWithTheirImages) {
  ASSERT_TRUE(m_folder.Valid());
  // Names that are not plain ASCII, one of them not even UTF-8.
  struct SChild {
    std::string strRelative;
    std::wstring strExpectedName;
    std::wstring strExpectedFolder;
    pid_t pid;
  };
  std::vector<SChild> children = {
      {"plain/zqsleep", L"zqsleep", L"/plain/", -1},
      {"gr\xC3\xBC\xC3\x9F"
       "e/zq sleep",
       L"zq sleep", L"/gr\u00FC\u00DFe/", -1},
      {"bad\xFF"
       "name/zqsleep\xC3",
       L"zqsleep\uFFFD", L"/bad\uFFFDname/", -1},
  };
  for (SChild& c : children) {
    c.pid = Start(c.strRelative);
    ASSERT_GT(c.pid, 0) << c.strRelative;
  }
  std::vector<PROCESSENTRY32W> entries = Snapshot();
  for (size_t i = 1; i < entries.size(); ++i)
    EXPECT_LT(entries[i - 1].th32ProcessID, entries[i].th32ProcessID) << "not in pid order";

  std::wstring strRoot = testtext::Wide(m_folder / "");
  for (const SChild& c : children) {
    const PROCESSENTRY32W* pEntry = FindPid(entries, static_cast<DWORD>(c.pid));
    ASSERT_NE(pEntry, nullptr) << c.strRelative;
    EXPECT_EQ(pEntry->szExeFile, c.strExpectedName);
    EXPECT_EQ(pEntry->th32ParentProcessID, static_cast<DWORD>(getpid()));
    EXPECT_EQ(pEntry->cntThreads, 1u);
    EXPECT_EQ(ImagePath(pEntry->th32ProcessID), strRoot + c.strExpectedFolder + c.strExpectedName);
  }
  // Our own entry is there too, with the parent the kernel knows.
  const PROCESSENTRY32W* pSelf = FindPid(entries, static_cast<DWORD>(getpid()));
  ASSERT_NE(pSelf, nullptr);
  EXPECT_EQ(pSelf->th32ParentProcessID, static_cast<DWORD>(getppid()));
}

TEST_F(Processes, SnapshotIsTakenAtCallTime) {
  ASSERT_TRUE(m_folder.Valid());
  pid_t early = Start("a/zqsleep");
  ASSERT_GT(early, 0);
  HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(hSnapshot, INVALID_HANDLE_VALUE);
  pid_t late = Start("b/zqsleep");
  ASSERT_GT(late, 0);
  Reap(early);

  bool bEarly = false, bLate = false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL bMore = Process32FirstW(hSnapshot, &entry); bMore;
       bMore = Process32NextW(hSnapshot, &entry)) {
    bEarly |= entry.th32ProcessID == static_cast<DWORD>(early);
    bLate |= entry.th32ProcessID == static_cast<DWORD>(late);
  }
  EXPECT_TRUE(bEarly) << "a process that ended since is still part of the snapshot";
  EXPECT_FALSE(bLate) << "a process started since is not";
  CloseHandle(hSnapshot);
}

TEST(ProcessSnapshot, EntrySizeMustBeSet) {
  HANDLE hSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(hSnapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry{};
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(Process32FirstW(hSnapshot, &entry));
  EXPECT_EQ(GetLastError(), 24u);  // ERROR_BAD_LENGTH
  entry.dwSize = sizeof(entry);
  ASSERT_TRUE(Process32FirstW(hSnapshot, &entry));
  DWORD dwFirst = entry.th32ProcessID;
  ASSERT_TRUE(Process32NextW(hSnapshot, &entry));
  // First starts over.
  ASSERT_TRUE(Process32FirstW(hSnapshot, &entry));
  EXPECT_EQ(entry.th32ProcessID, dwFirst);
  CloseHandle(hSnapshot);
  EXPECT_FALSE(Process32NextW(hSnapshot, &entry)) << "a closed snapshot";
}

TEST_F(Processes, ImageNameMustFitWithItsTerminator) {
  ASSERT_TRUE(m_folder.Valid());
  pid_t pid = Start("fit/zqsleep");
  ASSERT_GT(pid, 0);
  std::wstring strPath = testtext::Wide(m_folder / "fit/zqsleep");
  DWORD nLength = static_cast<DWORD>(strPath.size());
  DWORD dwResult = 99;
  EXPECT_EQ(ImagePath(static_cast<DWORD>(pid), nLength, &dwResult), L"");
  EXPECT_EQ(dwResult, 0u);
  EXPECT_EQ(ImagePath(static_cast<DWORD>(pid), nLength + 1, &dwResult), strPath);
  EXPECT_EQ(dwResult, nLength);
}

TEST_F(Processes, HandleOfAnEndedProcessReadsNothing) {
  ASSERT_TRUE(m_folder.Valid());
  pid_t pid = Start("gone/zqsleep");
  ASSERT_GT(pid, 0);
  HANDLE hProcess = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(pid));
  ASSERT_NE(hProcess, nullptr);
  Reap(pid);
  WCHAR szPath[MAX_PATH] = {};
  EXPECT_EQ(GetProcessImageFileNameW(hProcess, szPath, MAX_PATH), 0u);
  EXPECT_TRUE(CloseHandle(hProcess));
}

TEST(OpenProcess, RefusesWhatIsNoProcess) {
  DWORD dwThreadId = 0;
  std::thread other([&] { dwThreadId = GetCurrentThreadId(); });
  other.join();
  // A live thread's id, which /proc answers to though it lists only processes.
  DWORD dwLiveThread = 0;
  bool bStop = false;
  std::thread live([&] {
    __atomic_store_n(&dwLiveThread, GetCurrentThreadId(), __ATOMIC_SEQ_CST);
    while (!__atomic_load_n(&bStop, __ATOMIC_SEQ_CST)) Sleep(1);
  });
  while (__atomic_load_n(&dwLiveThread, __ATOMIC_SEQ_CST) == 0) Sleep(1);

  for (DWORD dwPid : {0u, kNoSuchPid, dwLiveThread}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, dwPid), nullptr) << dwPid;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << dwPid;
  }
  __atomic_store_n(&bStop, true, __ATOMIC_SEQ_CST);
  live.join();
}

TEST(OpenProcess, KernelThreadHasNoImage) {
  std::ifstream comm("/proc/2/comm");
  std::string strName;
  std::getline(comm, strName);
  if (strName != "kthreadd") GTEST_SKIP() << "pid 2 is no kernel thread here";
  DWORD dwResult = 99;
  EXPECT_EQ(ImagePath(2, MAX_PATH, &dwResult), L"");
  EXPECT_EQ(dwResult, 0u);
}

TEST(OpenProcess, OwnImageIsTheExecutable) {
  EXPECT_EQ(ImagePath(static_cast<DWORD>(getpid())),
            testtext::Wide(fs::read_symlink("/proc/self/exe").string()));
}

}  // namespace
