#include <gtest/gtest.h>
#include <locale.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/ChildRun.h"
#include "support/ScratchFolder.h"
#include "win32/crt.h"
#include "win32/kernel.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct SFound {
  std::string strName;
  unsigned attrib;
  unsigned long size;
};

// The tests' paths are the file system's bytes, UTF-8 by the layer's default file-name rule;
// the run-time calls take names in the ANSI code page, which is the environment's locale.
std::string Ansi(const std::string& strPath) {
  const int nWide = MultiByteToWideChar(CP_UTF8, 0, strPath.c_str(), -1, nullptr, 0);
  if (nWide <= 0) return strPath;
  std::wstring strWide(static_cast<size_t>(nWide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, strPath.c_str(), -1, strWide.data(), nWide);
  const int nAnsi = WideCharToMultiByte(CP_ACP, 0, strWide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (nAnsi <= 0) return strPath;
  std::string strAnsi(static_cast<size_t>(nAnsi), '\0');
  WideCharToMultiByte(CP_ACP, 0, strWide.c_str(), -1, strAnsi.data(), nAnsi, nullptr, nullptr);
  strAnsi.pop_back();
  return strAnsi;
}

// Every entry a search for an ANSI pattern reports, in order; errno of the failure when it
// finds nothing.
std::vector<SFound> SearchAnsi(const std::string& strWanted, int* pError = nullptr) {
  std::vector<SFound> found;
  _finddata_t data{};
  errno = 0;
  intptr_t hSearch = _findfirst(strWanted.c_str(), &data);
  if (pError) *pError = hSearch == -1 ? errno : 0;
  if (hSearch == -1) return found;
  do found.push_back({data.name, data.attrib, data.size});
  while (_findnext(hSearch, &data) == 0);
  EXPECT_EQ(errno, ENOENT) << "the end of a search reads as ENOENT";
  EXPECT_EQ(_findnext(hSearch, &data), -1) << "a finished search stays finished";
  EXPECT_EQ(_findclose(hSearch), 0);
  return found;
}

// The same for a path in the file system's bytes.
std::vector<SFound> Search(const std::string& strWanted, int* pError = nullptr) {
  return SearchAnsi(Ansi(strWanted), pError);
}

// A folder with one of each kind of entry the attributes tell apart.
class FileSearch : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.Valid());
    m_folder.Write("tree/a.txt", "abc");
    m_folder.Write("tree/b.dat", "");
    m_folder.Write("tree/.hidden");
    m_folder.Write("tree/ro.txt");
    m_folder.Write("tree/[x].txt");
    m_folder.Write("tree/sub/inner.txt");
    fs::create_directory(Tree("rosub"));
    fs::create_symlink("sub", Tree("link"));
    fs::create_symlink("ro.txt", Tree("link-to-ro"));
    chmod(Tree("ro.txt").c_str(), 0444);
    chmod(Tree("rosub").c_str(), 0555);
  }

  std::string Tree(const std::string& strName = "") const {
    return m_folder / (strName.empty() ? "tree" : "tree/" + strName);
  }

  CScratchFolder m_folder;
};

TEST_F(FileSearch, DotEntriesComeFirstThenEveryEntryOnce) {
  std::vector<SFound> found = Search(Tree() + "/*");
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0].strName, ".");
  EXPECT_EQ(found[1].strName, "..");
  std::multiset<std::string> rest;
  for (size_t i = 2; i < found.size(); ++i) rest.insert(found[i].strName);
  std::multiset<std::string> expected{"a.txt", "b.dat", ".hidden", "ro.txt",    "[x].txt",
                                      "sub",   "rosub", "link",    "link-to-ro"};
  EXPECT_EQ(rest, expected);
}

TEST_F(FileSearch, DescribesEachKindOfEntry) {
  const std::map<std::string, unsigned> expected = {
      {".", _A_SUBDIR},
      {"..", _A_SUBDIR},
      {"a.txt", _A_NORMAL},
      {".hidden", _A_HIDDEN},
      {"ro.txt", _A_RDONLY},
      {"sub", _A_SUBDIR},
      {"rosub", _A_SUBDIR | _A_RDONLY},
      // A link is described as itself: not a folder, not read-only like its target.
      {"link", _A_NORMAL},
      {"link-to-ro", _A_NORMAL},
  };
  std::map<std::string, SFound> byName;
  for (const SFound& f : Search(Tree() + "/*")) byName[f.strName] = f;
  for (const auto& [strName, attrib] : expected) {
    ASSERT_TRUE(byName.count(strName)) << strName;
    EXPECT_EQ(byName[strName].attrib, attrib) << strName;
    // A search for the one name describes it the same way.
    std::vector<SFound> single = Search(Tree(strName));
    ASSERT_EQ(single.size(), 1u) << strName;
    EXPECT_EQ(single[0].strName, strName);
    EXPECT_EQ(single[0].attrib, attrib) << strName;
  }
  EXPECT_EQ(byName["a.txt"].size, 3u);
  EXPECT_EQ(byName["b.dat"].size, 0u);
}

TEST_F(FileSearch, ImmutableFileIsSystem) {
  std::string strFile = Tree("a.txt");
  if (std::system(("chattr +i '" + strFile + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "this file system keeps no immutable flag";
  std::vector<SFound> found = Search(strFile);
  std::system(("chattr -i '" + strFile + "'").c_str());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].attrib, static_cast<unsigned>(_A_SYSTEM));
}

struct SPatternCase {
  const char* pszLabel;
  const char* pszPattern;
  std::vector<std::string> expected;  // in order, after sorting what follows "." and ".."
};

// Test lists show the case by its label.
void PrintTo(const SPatternCase& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class FileSearchPatterns : public FileSearch, public testing::WithParamInterface<SPatternCase> {};

TEST_P(FileSearchPatterns, MatchesWindowsWildcards) {
  std::vector<SFound> found = Search(Tree() + "/" + GetParam().pszPattern);
  std::vector<std::string> names;
  for (const SFound& f : found) names.push_back(f.strName);
  auto itRest = std::find_if(names.begin(), names.end(),
                             [](const std::string& s) { return s != "." && s != ".."; });
  std::sort(itRest, names.end());
  EXPECT_EQ(names, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Wildcards, FileSearchPatterns,
    testing::Values(SPatternCase{"ExtensionStar", "*.txt", {"[x].txt", "a.txt", "ro.txt"}},
                    SPatternCase{"QuestionMarkIsOneCharacter", "?.txt", {"a.txt"}},
                    SPatternCase{"StarDotStarIsEverything",
                                 "*.*",
                                 {".", "..", ".hidden", "[x].txt", "a.txt", "b.dat", "link",
                                  "link-to-ro", "ro.txt", "rosub", "sub"}},
                    SPatternCase{"DotStarTakesDotEntries", ".*", {".", "..", ".hidden"}},
                    SPatternCase{"LeadingStar", "*sub", {"rosub", "sub"}},
                    // Brackets are no wildcard on Windows: the name matches itself.
                    SPatternCase{"BracketsAreLiteral", "[x].txt", {"[x].txt"}},
                    SPatternCase{"BracketsBeforeStar", "[x]*", {"[x].txt"}},
                    SPatternCase{"NameWithoutWildcard", "a.txt", {"a.txt"}}),
    [](const testing::TestParamInfo<SPatternCase>& info) {
      return std::string(info.param.pszLabel);
    });

TEST_F(FileSearch, FailuresReadAsNotFound) {
  const std::vector<std::string> searches = {
      m_folder / "missing/*",  // no such folder
      Tree("a.txt") + "/*",    // a file where a folder should be
      Tree() + "/*.none",      // nothing matches
      Tree("missing.txt"),     // one name, not there
      Tree() + "/",            // no name at all
  };
  for (const std::string& strWanted : searches) {
    int nError = 0;
    EXPECT_TRUE(Search(strWanted, &nError).empty()) << strWanted;
    EXPECT_EQ(nError, ENOENT) << strWanted;
  }
}

TEST_F(FileSearch, UnreadableFolderIsAccessDenied) {
  fs::create_directory(Tree("closed"));
  chmod(Tree("closed").c_str(), 0700);
  std::string strWanted = Tree("closed") + "/*";
  if (geteuid() != 0) {
    chmod(Tree("closed").c_str(), 0);
    int nError = 0;
    Search(strWanted, &nError);
    EXPECT_EQ(nError, EACCES);
    return;
  }
  // Root reads every folder: search as an unprivileged user in a child, who may pass through
  // every folder on the way but not read the last.
  chmod((m_folder / "").c_str(), 0755);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    _finddata_t data{};
    _exit(_findfirst(Ansi(strWanted).c_str(), &data) == -1 ? errno : 0);
  }
  int nStatus = 0;
  ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(nStatus));
  EXPECT_EQ(WEXITSTATUS(nStatus), EACCES);
}

TEST_F(FileSearch, BadSearchHandleIsRefused) {
  _finddata_t data{};
  errno = 0;
  EXPECT_EQ(_findnext(12345, &data), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(_findclose(12345), -1);
  intptr_t hSearch = _findfirst(Ansi(Tree() + "/*").c_str(), &data);
  ASSERT_NE(hSearch, -1);
  EXPECT_EQ(_findclose(hSearch), 0);
  EXPECT_EQ(_findclose(hSearch), -1) << "closed twice";
}

// --- Removal ---------------------------------------------------------------------------------

TEST_F(FileSearch, UnlinkRefusesReadOnlyFileAndKeepsIt) {
  errno = 0;
  EXPECT_EQ(_unlink(Ansi(Tree("ro.txt")).c_str()), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_TRUE(fs::exists(Tree("ro.txt")));
}

TEST_F(FileSearch, UnlinkRemovesLinksNotTargets) {
  EXPECT_EQ(_unlink(Ansi(Tree("link")).c_str()), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(Tree("link"))));
  EXPECT_TRUE(fs::exists(Tree("sub/inner.txt")));
  // A link to a read-only file is itself removable.
  EXPECT_EQ(_unlink(Ansi(Tree("link-to-ro")).c_str()), 0);
  EXPECT_TRUE(fs::exists(Tree("ro.txt")));
}

TEST_F(FileSearch, UnlinkErrors) {
  const std::vector<std::pair<std::string, int>> cases = {
      {Tree("sub"), EACCES},  // Windows never unlinks a folder
      {Tree("missing"), ENOENT},
      {Tree("a.txt") + "/x", ENOENT},  // a file on the way
  };
  for (const auto& [strPath, nExpected] : cases) {
    errno = 0;
    EXPECT_EQ(_unlink(Ansi(strPath).c_str()), -1) << strPath;
    EXPECT_EQ(errno, nExpected) << strPath;
  }
  EXPECT_EQ(_unlink(Ansi(Tree("a.txt")).c_str()), 0);
  EXPECT_FALSE(fs::exists(Tree("a.txt")));
}

TEST_F(FileSearch, RmdirErrors) {
  const std::vector<std::pair<std::string, int>> cases = {
      {Tree("sub"), ENOTEMPTY},
      {Tree("missing"), ENOENT},
      {Tree("a.txt"), ENOENT},  // a file is no folder
      {Tree("link"), ENOENT},   // nor is a link to one
  };
  for (const auto& [strPath, nExpected] : cases) {
    errno = 0;
    EXPECT_EQ(_rmdir(Ansi(strPath).c_str()), -1) << strPath;
    EXPECT_EQ(errno, nExpected) << strPath;
  }
  EXPECT_TRUE(fs::exists(Tree("sub/inner.txt")));
  EXPECT_EQ(_rmdir(Ansi(Tree("rosub")).c_str()), 0);
  EXPECT_FALSE(fs::exists(Tree("rosub")));
}

// --- File names --------------------------------------------------------------------------------

TEST_F(FileSearch, NameTheCodePageCannotHoldIsReportedButNeverReachedByThatName) {
  // Which bytes are valid depends on the file-name rule; by default names are UTF-8.
  if (std::getenv("G_FILENAME_ENCODING") || std::getenv("G_BROKEN_FILENAMES"))
    GTEST_SKIP() << "the environment sets its own file-name character set";
  m_folder.Write("odd/\xff.txt", "odd");
  m_folder.Write("odd/?.txt", "decoy");
  const std::string strOdd = m_folder / "odd";
  std::vector<SFound> found = Search(strOdd + "/*");
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[2].strName, "?.txt");
  EXPECT_EQ(found[3].strName, "?.txt");
  // "?" is an ordinary character of a Linux name: handed back, the reported name reaches the
  // file literally called so, and never the one it was reported for.
  const std::string strAnsiOdd = Ansi(strOdd);
  wchar_t szWide[MAX_PATH] = {};
  ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, strAnsiOdd.c_str(), -1, szWide, MAX_PATH), 0);
  EXPECT_EQ(GetFileAttributesW((std::wstring(szWide) + L"/?.txt").c_str()),
            static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(_unlink(Ansi(strOdd + "/?.txt").c_str()), 0);
  EXPECT_FALSE(fs::exists(strOdd + "/?.txt"));
  errno = 0;
  EXPECT_EQ(_unlink(Ansi(strOdd + "/?.txt").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(CScratchFolder::ReadFile(strOdd + "/\xff.txt"), "odd");
}

// A temporary folder named in Chinese under a GB18030 locale: the wide name the layer gives,
// turned into the ANSI code page, must reach the same files through the narrow calls. The
// ANSI code page is read once per process, so the checks run in a child with the locale.
struct SRuleCase {
  const char* pszLabel;
  const char* pszRule;     // extra environment, or null
  const char* pszFolder;   // the folder's name as the file system holds it
  const char* pszFile;
};

void PrintTo(const SRuleCase& c, std::ostream* pOut) { *pOut << c.pszLabel; }

constexpr char kChildMark[] = "ZQGAME_FILE_NAME_CHILD";
constexpr char kGb18030Folder[] = "\xc1\xd9\xca\xb1";          // 临时
constexpr char kGb18030File[] = "\xce\xc4\xbc\xfe.txt";         // 文件.txt

class FileNamesUnderGb18030 : public testing::TestWithParam<SRuleCase> {};

TEST_P(FileNamesUnderGb18030, WideAndNarrowNamesReachTheSameFile) {
  if (std::getenv(kChildMark)) {
    // The child: TMPDIR is the Chinese folder.
    WCHAR szTemp[MAX_PATH] = {};
    const DWORD nLength = GetTempPathW(MAX_PATH, szTemp);
    ASSERT_GT(nLength, 0u) << "the folder's name reads by the file-name rule";
    const std::wstring strTemp(szTemp, nLength);
    EXPECT_EQ(strTemp.substr(strTemp.size() - 3), L"\u4e34\u65f6/");
    char szAnsi[MAX_PATH * 4] = {};
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, szTemp, -1, szAnsi, sizeof(szAnsi), nullptr, nullptr), 0);
    const std::string strAnsi = szAnsi;
    ASSERT_NE(strAnsi.find(kGb18030Folder), std::string::npos) << "the ANSI code page is GB18030";
    EXPECT_NE(GetFileAttributesW((strTemp + L"\u6587\u4ef6.txt").c_str()), INVALID_FILE_ATTRIBUTES);

    std::vector<SFound> found = SearchAnsi(strAnsi + "*");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[2].strName, kGb18030File);
    EXPECT_EQ(_unlink((strAnsi + found[2].strName).c_str()), 0);
    return;
  }
  locale_t hLocale = newlocale(LC_CTYPE_MASK, "zh_CN.GB18030", static_cast<locale_t>(nullptr));
  if (!hLocale) GTEST_SKIP() << "no zh_CN.GB18030 locale (tools/install-deps.sh generates it)";
  freelocale(hLocale);

  CScratchFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string strFolder = folder / GetParam().pszFolder;
  CScratchFolder::WriteFile(strFolder + "/" + GetParam().pszFile, "x");

  std::vector<std::string> env = testchild::EnvironmentWithout(
      {"LC_ALL=", "LANG=", "LC_CTYPE=", "TMPDIR=", "G_FILENAME_ENCODING=", "G_BROKEN_FILENAMES="});
  env.push_back("LC_ALL=zh_CN.GB18030");
  env.push_back("TMPDIR=" + strFolder);
  env.push_back(std::string(kChildMark) + "=1");
  if (GetParam().pszRule) env.push_back(GetParam().pszRule);
  EXPECT_TRUE(testchild::RunThisTestWith(env));
  EXPECT_FALSE(fs::exists(strFolder + "/" + GetParam().pszFile)) << "the narrow call reached it";
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FileNamesUnderGb18030,
    testing::Values(
        // GLib's default: names are UTF-8 whatever the locale.
        SRuleCase{"NamesInUtf8", nullptr, "\xe4\xb8\xb4\xe6\x97\xb6",
                  "\xe6\x96\x87\xe4\xbb\xb6.txt"},
        // Names in the locale's own character set, as GLib is told for older systems.
        SRuleCase{"NamesInTheLocalesCharacterSet", "G_FILENAME_ENCODING=@locale", kGb18030Folder,
                  kGb18030File}),
    [](const testing::TestParamInfo<SRuleCase>& info) { return std::string(info.param.pszLabel); });

}  // namespace
