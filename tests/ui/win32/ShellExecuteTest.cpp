// ShellExecuteW with a handler the test registers for a scheme of its own. GLib reads the XDG
// folders once per process, so the cases that need the handler run in a fresh copy of this
// test program started with those folders set.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "WindowTestSupport.h"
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

// Runs inside the fresh process only; there the handler writes each argument it gets on a line.
TEST(ShellExecute, InHandlerProcessTheAddressArrivesAsOneArgument) {
  const char* pszOut = getenv(kChildMarker);
  if (!pszOut) GTEST_SKIP() << "run by AddressGoesToTheDefaultHandlerAsOneArgument";
  LPCWSTR url = L"x-zqtest://host/path?uid=1&token=a b;touch /tmp/zq-pwned'\"";
  HINSTANCE h = ShellExecuteW(nullptr, L"open", url, nullptr, nullptr, SW_SHOW);
  ASSERT_GT(Code(h), 32);
  ASSERT_TRUE(PumpUntil([&] { return ReadAll(pszOut).find("END") != std::string::npos; }));
  std::string lines = ReadAll(pszOut);
  EXPECT_EQ(lines, "ARG x-zqtest://host/path?uid=1&token=a b;touch /tmp/zq-pwned'\"\nEND\n");
}

TEST(ShellExecute, AddressGoesToTheDefaultHandlerAsOneArgument) {
  char folderTemplate[] = "/tmp/zq-shell-XXXXXX";
  ASSERT_NE(mkdtemp(folderTemplate), nullptr);
  std::string root = folderTemplate;
  std::string out = root + "/args.txt";
  std::string script = root + "/handler.sh";
  Output("mkdir -p " + root + "/data/applications " + root + "/config");
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf 'ARG %s\\n' \"$a\"; done > " + out +
                               ".part\necho END >> " + out + ".part\nmv " + out + ".part " + out + "\n";
  Output("chmod +x " + script);
  std::ofstream(root + "/data/applications/zqtest-handler.desktop")
      << "[Desktop Entry]\nType=Application\nName=ZQ test handler\nExec=" << script
      << " %u\nMimeType=x-scheme-handler/x-zqtest;\nNoDisplay=true\n";
  std::ofstream(root + "/config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/x-zqtest=zqtest-handler.desktop\n";
  std::string command = "env " + std::string(kChildMarker) + "=" + out + " XDG_DATA_HOME=" + root +
                        "/data XDG_CONFIG_HOME=" + root + "/config /proc/" +
                        std::to_string(getpid()) +
                        "/exe --gtest_filter=ShellExecute.InHandlerProcess* >" + root +
                        "/child.log 2>&1; echo $?";
  std::string status = Output(command);
  EXPECT_EQ(status, "0\n") << ReadAll(root + "/child.log");
  EXPECT_NE(ReadAll(root + "/child.log").find("[  PASSED  ] 1 test"), std::string::npos);
  EXPECT_EQ(Output("ls /tmp/zq-pwned"), "");
  Output("rm -rf " + root);
}

}  // namespace
