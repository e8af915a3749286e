#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "AnsiText.h"
#include "support/ScratchFolder.h"
#include "win32/kernel.h"

namespace {

// Standard error sent to a file for the duration of one call.
std::string CaptureStandardError(void (*write)()) {
  CScratchFolder folder;
  const std::string path = folder / "stderr.txt";
  std::FILE* pFile = std::fopen(path.c_str(), "wb");
  if (!pFile) return "<no capture>";
  std::fflush(stderr);
  const int nSaved = dup(STDERR_FILENO);
  dup2(fileno(pFile), STDERR_FILENO);
  write();
  dup2(nSaved, STDERR_FILENO);
  close(nSaved);
  std::fclose(pFile);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Narrow messages are in the ANSI code page (the locale's character set) and reach standard
// error as UTF-8, so the narrow message is made in the code page and comes out the same in any
// locale that holds its characters.
TEST(DebugOutput, WrittenOnlyWhenSwitchedOn) {
  bool bLossy = false;
  static std::string s_narrow;
  s_narrow = AnsiText(L"a\u00E4\n", &bLossy);
  if (bLossy) GTEST_SKIP() << "the locale's character set has no \"\u00E4\"";
  struct Case {
    const char* value;  // nullptr: unset
    bool bWritten;
  };
  const char* pszSaved = std::getenv("ZQGAME_DEBUG");
  const std::string saved = pszSaved ? pszSaved : "";
  for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true},
                        Case{"yes", true}}) {
    if (c.value)
      setenv("ZQGAME_DEBUG", c.value, 1);
    else
      unsetenv("ZQGAME_DEBUG");
    const std::string output = CaptureStandardError([] {
      OutputDebugStringW(L"w\u4E2D\n");
      OutputDebugStringA(s_narrow.c_str());
    });
    EXPECT_EQ(output, c.bWritten ? "w\xE4\xB8\xAD\na\xC3\xA4\n" : "")
        << (c.value ? c.value : "unset");
  }
  if (pszSaved)
    setenv("ZQGAME_DEBUG", saved.c_str(), 1);
  else
    unsetenv("ZQGAME_DEBUG");
}

}  // namespace
