#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/cef_app.h"
#include "runtime/cef_runtime_probe.h"
#include "support/RuntimeReport.h"

namespace {

// A report file and the variable naming it, both gone after the test.
class ShutdownReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A free name: the tests tell a written report from none.
    m_strPath = MakeTempPath("zq-report-XXXXXX", false);
    ASSERT_FALSE(m_strPath.empty());
    std::remove(m_strPath.c_str());
  }
  void TearDown() override {
    unsetenv("ZQGAME_RUNTIME_REPORT");
    std::remove(m_strPath.c_str());
  }

  std::vector<std::string> ReadLines() const {
    std::vector<std::string> lines;
    std::ifstream in(m_strPath);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string m_strPath;
};

TEST_F(ShutdownReport, WithoutInitializeShutdownOnlyCountsAndWritesEveryProbeField) {
  const CefRuntimeProbe before = CefGetRuntimeProbe();
  ASSERT_FALSE(before.initialized);
  setenv("ZQGAME_RUNTIME_REPORT", m_strPath.c_str(), 1);
  CefShutdown();

  const std::string strCalls = "shutdown_calls=" + std::to_string(before.shutdown_calls + 1);
  const std::vector<std::string> expected = {
      "initialized=0", "initialize_calls=0", strCalls, "no_sandbox=0",
      "multi_threaded_message_loop=0", "command_line_args_disabled=0", "single_process=0",
      "ignore_certificate_errors=0", "locale=", "command_line=", "base_data_directory=",
      "base_cache_directory=", "preferred_languages=", "web_security_disabled=no-browser",
      "web_security_switch=absent", "cross_origin_whitelist=", "proxy_mode_given=unset", "tls_errors_ignored=0"};
  EXPECT_EQ(ReadLines(), expected);

  const CefRuntimeProbe after = CefGetRuntimeProbe();
  EXPECT_FALSE(after.initialized);
  EXPECT_EQ(after.shutdown_calls, before.shutdown_calls + 1);
}

TEST_F(ShutdownReport, NoVariableNoFileAndAnUnwritablePathIsNoFailure) {
  CefShutdown();
  EXPECT_NE(access(m_strPath.c_str(), F_OK), 0);
  setenv("ZQGAME_RUNTIME_REPORT", "/nonexistent-folder/report.txt", 1);
  CefShutdown();
  EXPECT_FALSE(CefGetRuntimeProbe().initialized);
}

}  // namespace
