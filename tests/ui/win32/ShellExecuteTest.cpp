// ShellExecuteW with a handler the test registers for a scheme of its own. GLib reads the XDG
// folders once per process, so the cases that need the handler run in a fresh copy of this
// test program started with those folders set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "WindowTestSupport.h"
#include "support/ScratchFolder.h"
#include "win32/shellapi.h"

using namespace wintest;

namespace {

const char kChildMarker[] = "ZQTEST_SHELL_CHILD";

INT_PTR Code(HINSTANCE h) { return reinterpret_cast<INT_PTR>(h); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ShellExecute, MissingFilesUnknownSchemesAndVerbsAreRefused) {
  EXPECT_EQ(Code(ShellExecuteW(nullptr, L"open", L"/nonexistent/zq/file.txt", nullptr, nullptr, SW_SHOW)),
            SE_ERR_FNF);
  EXPECT_EQ(Code(ShellExecuteW(nullptr, L"open", L"x-zq-nothing-handles-this://a", nullptr, nullptr, SW_SHOW)),
            SE_ERR_NOASSOC);
  EXPECT_EQ(Code(ShellExecuteW(nullptr, L"print", L"https://example.org/", nullptr, nullptr, SW_SHOW)),
            SE_ERR_NOASSOC);
}

// Single-quoted for sh, so that a scratch folder with blanks or other characters stays one word.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char ch : text) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

// A shell reading the address would run "touch" on the file that the variable names; passed as
// one argument, the text reaches the handler as it is, the variable's name included.
constexpr char kInjectionFile[] = "ZQTEST_SHELL_INJECTED";

// Runs inside the fresh process only; there the handler writes each argument it gets on a line.
TEST(ShellExecute, InHandlerProcessTheAddressArrivesAsOneArgument) {
  const char* pszOut = getenv(kChildMarker);
  if (!pszOut) GTEST_SKIP() << "run by AddressGoesToTheDefaultHandlerAsOneArgument";
  LPCWSTR url = L"x-zqtest://host/path?uid=1&token=a b;touch $ZQTEST_SHELL_INJECTED'\"";
  HINSTANCE h = ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, SW_SHOW);
  ASSERT_GT(Code(h), 32);
  ASSERT_TRUE(PumpUntil([&] { return ReadAll(pszOut).find("END") != std::string::npos; }));
  std::string lines = ReadAll(pszOut);
  EXPECT_EQ(lines, "ARG x-zqtest://host/path?uid=1&token=a b;touch $ZQTEST_SHELL_INJECTED'\"\nEND\n");
}

TEST(ShellExecute, AddressGoesToTheDefaultHandlerAsOneArgument) {
  CScratchFolder folder;
  ASSERT_TRUE(folder.Valid());
  const std::string root = folder / "";
  // The desktop entry's Exec line takes the handler's path in double quotes, inside which these
  // characters would need escapes of their own.
  if (root.find_first_of("\"`$\\") != std::string::npos)
    GTEST_SKIP() << "the temporary folder's path holds a quote, '$' or a backslash: " << root;
  const std::string out = folder / "args.txt";
  const std::string script = folder / "handler.sh";
  const std::string injected = folder / "injected";
  // The handler learns where to write from the variable the copy of this program inherits.
  CScratchFolder::WriteFile(
      script, std::string("#!/bin/sh\nfor a in \"$@\"; do printf 'ARG %s\\n' \"$a\"; done > \"$") +
                  kChildMarker + ".part\"\necho END >> \"$" + kChildMarker + ".part\"\nmv \"$" +
                  kChildMarker + ".part\" \"$" + kChildMarker + "\"\n");
  Output("chmod +x " + ShellQuoted(script));
  CScratchFolder::WriteFile(folder / "data/applications/zqtest-handler.desktop",
                            "[Desktop Entry]\nType=Application\nName=ZQ test handler\nExec=\"" + script +
                                "\" %u\nMimeType=x-scheme-handler/x-zqtest;\nNoDisplay=true\n");
  CScratchFolder::WriteFile(folder / "config/mimeapps.list",
                            "[Default Applications]\nx-scheme-handler/x-zqtest=zqtest-handler.desktop\n");
  const std::string log = folder / "child.log";
  std::string command = "env " + std::string(kChildMarker) + "=" + ShellQuoted(out) + " " + kInjectionFile +
                        "=" + ShellQuoted(injected) + " XDG_DATA_HOME=" + ShellQuoted(folder / "data") +
                        " XDG_CONFIG_HOME=" + ShellQuoted(folder / "config") + " /proc/" +
                        std::to_string(getpid()) + "/exe --gtest_filter=ShellExecute.InHandlerProcess* >" +
                        ShellQuoted(log) + " 2>&1; echo $?";
  std::string status = Output(command);
  EXPECT_EQ(status, "0\n") << ReadAll(log);
  EXPECT_NE(ReadAll(log).find("[  PASSED  ] 1 test"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(injected)) << "a shell ran the address";
}

}  // namespace
