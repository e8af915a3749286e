// The process role is read from the process's real command line, so the sub-process cases
// start this test program again with the role's switches and let the copy report back.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/cef_app.h"
#include "support/RuntimeReport.h"

extern char** environ;

namespace {

constexpr char kChildReport[] = "ZQGAME_TEST_ROLE_REPORT";

class CRecordingApp : public CefApp, public CefRenderProcessHandler {
 public:
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override {
    ++m_nCommandLineCalls;
    m_strType = process_type.ToString();
    // What the application adds must reach the global command line.
    command_line->AppendSwitchWithValue("added-by-app", "yes");
  }
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    ++m_nRenderHandlerCalls;
    return this;
  }

  int m_nCommandLineCalls = 0;
  int m_nRenderHandlerCalls = 0;
  std::string m_strType;

 private:
  IMPLEMENT_REFCOUNTING(CRecordingApp);
};

// In the started copy: one sub-process start-up, written as key=value lines.
[[noreturn]] void RunAsSubProcess(const char* pszReportPath, bool bWithApp) {
  CefRefPtr<CRecordingApp> app = bWithApp ? new CRecordingApp() : nullptr;
  const int nResult = CefExecuteProcess(CefMainArgs(), app.get(), nullptr);
  CefRefPtr<CefCommandLine> global = CefCommandLine::GetGlobalCommandLine();
  std::ofstream out(pszReportPath);
  out << "result=" << nResult << "\n";
  if (app) {
    out << "command_line_calls=" << app->m_nCommandLineCalls << "\n";
    out << "type=" << app->m_strType << "\n";
    out << "render_handler_calls=" << app->m_nRenderHandlerCalls << "\n";
  }
  out << "global_type=" << global->GetSwitchValue("type").ToString() << "\n";
  out << "global_lang=" << global->GetSwitchValue("lang").ToString() << "\n";
  out << "global_added=" << global->GetSwitchValue("added-by-app").ToString() << "\n";
  out.close();
  std::_Exit(0);
}

// Starts this program again with extra arguments and the report variable; the exit status.
int RunSelf(const std::vector<std::string>& extraArgs, const std::string& strReportPath) {
  const std::string strFilter =
      std::string("--gtest_filter=") + ::testing::UnitTest::GetInstance()->current_test_suite()->name() +
      "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::vector<std::string> args = {"/proc/self/exe", strFilter};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string strEnv = std::string(kChildReport) + "=" + strReportPath;
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(strEnv.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int nStatus = 0;
  if (waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus)) return -1;
  return WEXITSTATUS(nStatus);
}

struct RoleCase {
  const char* name;
  std::vector<std::string> args;
  bool bWithApp;
  int nResult;
  std::string strType;  // handed to the application and kept in the global command line
  int nRenderHandlerCalls;
  std::string strLang;  // a switch of the process's own line, found in the global one
};

void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.name; }

class SubProcessRole : public ::testing::TestWithParam<RoleCase> {};

TEST_P(SubProcessRole, RoleIsTakenFromTheProcessCommandLine) {
  const RoleCase& c = GetParam();
  if (const char* pszReport = std::getenv(kChildReport)) RunAsSubProcess(pszReport, c.bWithApp);

  const std::string strPath = MakeTempPath("zq-role-XXXXXX", false);
  ASSERT_FALSE(strPath.empty());
  ASSERT_EQ(RunSelf(c.args, strPath), 0);
  RuntimeReport report = ReadRuntimeReport(strPath);
  std::remove(strPath.c_str());

  const bool bSubProcess = c.nResult == 0;
  EXPECT_EQ(report["result"], std::to_string(c.nResult));
  if (c.bWithApp) {
    EXPECT_EQ(report["command_line_calls"], bSubProcess ? "1" : "0");
    EXPECT_EQ(report["type"], c.strType);
    EXPECT_EQ(report["render_handler_calls"], std::to_string(c.nRenderHandlerCalls));
  }
  // The browser process's global line stays empty until CefInitialize.
  EXPECT_EQ(report["global_type"], c.strType);
  EXPECT_EQ(report["global_lang"], c.strLang);
  EXPECT_EQ(report["global_added"], bSubProcess && c.bWithApp ? "yes" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, SubProcessRole,
    ::testing::Values(
        RoleCase{"RendererAsksForItsHandler", {"--type=renderer", "--lang=zh-CN"}, true, 0, "renderer", 1, "zh-CN"},
        RoleCase{"SwitchNameIsNotCaseSensitive", {"--TYPE=renderer"}, true, 0, "renderer", 1, ""},
        RoleCase{"GpuProcessRunsWithoutTheRenderHandler", {"--type=gpu-process"}, true, 0, "gpu-process", 0, ""},
        RoleCase{"UtilityWithoutAnApplication", {"--type=utility", "--lang=en"}, false, 0, "utility", 0, "en"},
        RoleCase{"EmptyTypeIsTheBrowser", {"--type=", "--lang=en"}, true, -1, "", 0, ""},
        RoleCase{"TypeAfterTheTerminatorIsAnArgument", {"--", "--type=renderer"}, true, -1, "", 0, ""}),
    [](const ::testing::TestParamInfo<RoleCase>& info) { return std::string(info.param.name); });

TEST(ExecuteProcess, BrowserProcessWithoutTypeSwitchGetsMinusOne) {
  // This test program's own command line carries no "type" switch.
  CefRefPtr<CRecordingApp> app = new CRecordingApp();
  EXPECT_EQ(CefExecuteProcess(CefMainArgs(), app.get(), nullptr), -1);
  EXPECT_EQ(app->m_nCommandLineCalls, 0);
  EXPECT_EQ(CefExecuteProcess(CefMainArgs(), nullptr, nullptr), -1);
}

}  // namespace
