/*
 * Checks the command line, the module handle and file name, and the per-thread last error of the
 * Win32 layer. For the command line, each case spawns this same executable with chosen arguments
 * and an environment variable naming an output file. The copy sees the variable during static
 * initialization, writes its command line there and exits, and the parent splits that line with
 * its own parser and compares. The remaining tests call the layer directly in the running process.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/ScratchFolder.h"
#include "win32/kernel.h"

extern char** environ;

namespace {

constexpr const char* kChildOutputVariable = "ZQGAME_TEST_COMMAND_LINE_OUT";

// The size counted with -1 includes the terminating null, which pop_back removes again; Wide does
// the same in the other direction.
std::string Utf8(const std::wstring& text) {
  const int nSize = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(nSize), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), nSize, nullptr, nullptr);
  bytes.pop_back();
  return bytes;
}

std::wstring Wide(const std::string& bytes) {
  const int nSize = MultiByteToWideChar(CP_UTF8, 0, bytes.c_str(), -1, nullptr, 0);
  std::wstring text(static_cast<size_t>(nSize), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.c_str(), -1, text.data(), nSize);
  text.pop_back();
  return text;
}

// The round-trip test below starts this program again with chosen arguments; the copy writes
// its command line to the named file and ends before any test runs.
const bool g_bCommandLineChild = [] {
  const char* pszOut = std::getenv(kChildOutputVariable);
  if (!pszOut) return false;
  // The stream is a temporary, so it is flushed and closed at the end of this statement. That must
  // come before _Exit, which runs no destructors.
  std::ofstream(pszOut, std::ios::binary) << Utf8(GetCommandLineW());
  std::_Exit(0);
}();

// An independent reading of a command line by the Windows start-up rules: the program ends at
// a blank or its closing quote, without escapes; later arguments use the backslash rules.
std::vector<std::wstring> SplitLikeWindows(const std::wstring& line) {
  std::vector<std::wstring> args;
  size_t i = 0;
  std::wstring program;
  if (!line.empty() && line[0] == L'"') {
    for (i = 1; i < line.size() && line[i] != L'"'; ++i) program.push_back(line[i]);
    // Steps over the closing quote. If the quote was missing, i ends one past the size, which the
    // >= test below still treats as the end.
    ++i;
  } else {
    for (; i < line.size() && line[i] != L' ' && line[i] != L'\t'; ++i) program.push_back(line[i]);
  }
  args.push_back(program);
  for (;;) {
    while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
    if (i >= line.size()) break;
    std::wstring arg;
    bool bQuoted = false;
    while (i < line.size() && (bQuoted || (line[i] != L' ' && line[i] != L'\t'))) {
      // Backslashes are counted first because their meaning depends on what follows. Before a
      // quote each pair gives one backslash, and an odd one left over makes the quote literal:
      // three backslashes and a quote read as one backslash and a quote. After an even count the
      // quote opens or closes quoting. Anywhere else they stand for themselves.
      size_t nSlashes = 0;
      for (; i < line.size() && line[i] == L'\\'; ++i) ++nSlashes;
      if (i < line.size() && line[i] == L'"') {
        arg.append(nSlashes / 2, L'\\');
        if (nSlashes % 2)
          arg.push_back(L'"');
        else
          bQuoted = !bQuoted;
        ++i;
      } else if (nSlashes) {
        arg.append(nSlashes, L'\\');
      } else {
        arg.push_back(line[i++]);
      }
    }
    // Added even when empty, so that a bare pair of quotes counts as an argument.
    args.push_back(arg);
  }
  return args;
}

struct CommandLineCase {
  const char* name;
  std::vector<std::string> argv;
  std::vector<std::wstring> expected;  // what a Windows parser reads back
  std::wstring exactLine;              // checked when not empty
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, WindowsParserReadsBackTheArguments) {
  CScratchFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string out = folder / "line.txt";
  std::vector<char*> argv;
  // posix_spawn takes pointers to non-const char but does not change the strings, which stay owned
  // by the test parameter.
  for (const std::string& arg : GetParam().argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env = {std::string(kChildOutputVariable) + "=" + out};
  // Placed ahead of the inherited variables so that getenv in the copy meets this one first. The
  // string lives in env, which must outlast the spawn call.
  std::vector<char*> envp = {env[0].data()};
  for (char** p = environ; *p; ++p) envp.push_back(*p);
  envp.push_back(nullptr);

  pid_t pid = 0;
  // The executable is named by its /proc link, which leaves argv[0] free to be any text the case
  // wants to try.
  ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()), 0);
  int nStatus = 0;
  ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);

  std::ifstream in(out, std::ios::binary);
  const std::wstring line =
      Wide(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  // Splitting proves that the arguments survive, whichever quoting was chosen; the exact text is
  // compared only where a case fixes it.
  EXPECT_EQ(SplitLikeWindows(line), GetParam().expected) << Utf8(line);
  if (!GetParam().exactLine.empty()) {
    EXPECT_EQ(line, GetParam().exactLine);
  }
}

// A trailing backslash is doubled only inside quotes, where it would otherwise escape the closing
// quote: the argument with a blank ends in two, the one without keeps its single one. Two
// backslashes and a quote become five backslashes and a quote, four for the pair and one to escape
// the quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandLineCase{"BlanksAndEmptyArgumentsAreQuoted",
                        {"prog", "plain", "a b", ""},
                        {L"prog", L"plain", L"a b", L""},
                        L"prog plain \"a b\" \"\""},
        CommandLineCase{"BackslashesAndQuotesAreEscapedOnlyWhereTheyMatter",
                        {"my program", "tab\there", "back\\slash", "quote\"inside", "trail\\", "two words\\",
                         "\\\\\"", "mixed \\\"q\\"},
                        {L"my program", L"tab\there", L"back\\slash", L"quote\"inside", L"trail\\",
                         L"two words\\", L"\\\\\"", L"mixed \\\"q\\"},
                        L"\"my program\" \"tab\there\" back\\slash quote\\\"inside trail\\ \"two words\\\\\" "
                        L"\\\\\\\\\\\" \"mixed \\\\\\\"q\\\\\""},
        // A quote cannot be part of the program name, and bytes that are not UTF-8 read as U+FFFD.
        CommandLineCase{"QuoteInTheProgramAndBytesThatAreNotUtf8",
                        {"odd\"name", "\xC3\xBCn\xC3\xAF",
                         "\xFF"
                         "x"},
                        {L"oddname", L"\u00FCn\u00EF", L"\uFFFDx"},
                        L""}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return std::string(info.param.name); });

// Compares the pointers, not the text: repeated calls must return the same buffer.
TEST(CommandLine, IsBuiltOnce) { EXPECT_EQ(GetCommandLineW(), GetCommandLineW()); }

// --- Module ---------------------------------------------------------------------------------

TEST(Module, ExecutableHandleIsFixedAndOtherNamesUnknown) {
  const HMODULE hModule = GetModuleHandleW(nullptr);
  EXPECT_NE(hModule, nullptr);
  EXPECT_EQ(GetModuleHandleW(nullptr), hModule);
  EXPECT_EQ(GetModuleHandleW(L"kernel32.dll"), nullptr);
}

TEST(Module, FileNameTruncatesLikeWindows) {
  const std::wstring expected = Wide(std::filesystem::read_symlink("/proc/self/exe").string());
  const DWORD nLength = static_cast<DWORD>(expected.size());
  struct Case {
    DWORD nSize;
    DWORD nResult;
    std::wstring text;
    DWORD dwError;
  };
  // nSize counts the terminating null. A full fit needs nLength + 1 and returns nLength; a shorter
  // buffer returns nSize itself, so size 4 gives three characters, a null and the result 4, with
  // the error set.
  for (const Case& c :
       {Case{nLength + 1, nLength, expected, 0},
        Case{nLength, nLength, expected.substr(0, nLength - 1), ERROR_INSUFFICIENT_BUFFER},
        Case{4, 4, expected.substr(0, 3), ERROR_INSUFFICIENT_BUFFER}}) {
    // The filler and the spare room let the check at index nSize, which stays inside the vector in
    // each case, notice a write past the stated size.
    std::vector<wchar_t> buffer(nLength + 8, L'#');
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buffer.data(), c.nSize), c.nResult)
        << c.nSize;
    EXPECT_EQ(std::wstring(buffer.data()), c.text) << c.nSize;
    EXPECT_EQ(GetLastError(), c.dwError) << c.nSize;
    EXPECT_EQ(buffer[c.nSize], L'#') << "nothing past nSize is written";
  }
  wchar_t szPath[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameW(nullptr, szPath, MAX_PATH), std::min<DWORD>(nLength, MAX_PATH));
  SetLastError(0);
  // The address of a local array serves as a handle that belongs to no module, so the call must
  // return 0 and set an error.
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(szPath), szPath, MAX_PATH), 0u);
  EXPECT_NE(GetLastError(), 0u);
}

// --- Last error -------------------------------------------------------------------------------

TEST(LastError, EachThreadHasItsOwn) {
  SetLastError(ERROR_ACCESS_DENIED);
  // Starts at a value other than ERROR_SUCCESS, so the check passes only if the new thread really
  // read a clear error of its own.
  DWORD dwSeenByOther = 1;
  std::thread other([&] {
    dwSeenByOther = GetLastError();
    SetLastError(ERROR_FILE_NOT_FOUND);
  });
  // Joining first makes the other thread's write to dwSeenByOther visible here, and ensures its
  // SetLastError has run before this thread's value is checked.
  other.join();
  EXPECT_EQ(dwSeenByOther, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

}  // namespace
