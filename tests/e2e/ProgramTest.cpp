// The built program, copied into a program folder of its own and started as a player or the
// runtime would start it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/RuntimeReport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Write(const fs::path& path, const std::string& strContent) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << strContent;
}

class Program : public testing::Test {
 protected:
  void SetUp() override {
    std::string strTemplate = (fs::temp_directory_path() / "zqgame-e2e.XXXXXX").string();
    ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
    m_root = strTemplate;
    fs::create_directories(ProgramFolder());
    fs::create_directories(TempFolder());
    fs::copy_file(ZQGAME_EXE, ProgramFolder() / "ZQGame");
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(m_root, error);
  }

  fs::path ProgramFolder() const { return m_root / "game"; }
  fs::path TempFolder() const { return m_root / "tmp"; }
  fs::path Config() const { return ProgramFolder() / "Config.ini"; }
  fs::path Cache() const { return TempFolder() / "ZQGame"; }
  fs::path Report() const { return m_root / "runtime-report.txt"; }

  // Runs the copy with the given arguments; returns its exit code (-1 if it did not exit).
  int Run(const std::vector<std::string>& args) { return Run(args, TempFolder().string() + "/"); }
  int Run(const std::vector<std::string>& args, const std::string& strTmpDir) {
    std::vector<std::string> env;
    for (char** p = environ; *p; ++p) {
      std::string s(*p);
      if (s.rfind("TMPDIR=", 0) == 0 || s.rfind("ZQGAME_RUNTIME_REPORT=", 0) == 0) continue;
      env.push_back(s);
    }
    env.push_back("TMPDIR=" + strTmpDir);
    env.push_back("ZQGAME_RUNTIME_REPORT=" + Report().string());

    std::string strExe = (ProgramFolder() / "ZQGame").string();
    std::vector<char*> argv{strExe.data()};
    std::vector<std::string> copies = args;
    for (std::string& s : copies) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    // Started from the program folder's parent, so that nothing relies on the working folder.
    std::string strCwd = fs::current_path().string();
    fs::current_path(m_root);
    pid_t pid = 0;
    int nSpawn = posix_spawn(&pid, strExe.c_str(), nullptr, nullptr, argv.data(), envp.data());
    fs::current_path(strCwd);
    if (nSpawn != 0) return -1;
    int nStatus = 0;
    if (waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus)) return -1;
    return WEXITSTATUS(nStatus);
  }

  RuntimeReport ReadReport() const { return ReadRuntimeReport(Report().string()); }

  fs::path m_root;
};

TEST_F(Program, SubProcessRolesReturnTheRuntimesResultAndWriteNothing) {
  for (const char* pszType : {"--type=renderer", "--type=gpu-process", "--type=ppapi"}) {
    EXPECT_EQ(Run({pszType}), 0) << pszType;
    EXPECT_FALSE(fs::exists(Config())) << pszType;
    EXPECT_FALSE(fs::exists(Cache())) << pszType;
    EXPECT_FALSE(fs::exists(Report())) << pszType << ": the runtime was not initialised";
  }
}

TEST_F(Program, FirstStartCreatesConfigIniAndLaterStartsCountThemselves) {
  EXPECT_EQ(Run({}), 0);
  const std::string strFirst = Read(Config());
  EXPECT_NE(strFirst.find("ClearCache=0"), std::string::npos) << strFirst;
  EXPECT_NE(strFirst.find("RunCount=1"), std::string::npos) << strFirst;
  EXPECT_NE(strFirst.find("Version=1.1.2-TF"), std::string::npos) << strFirst;

  EXPECT_EQ(Run({"--some-switch", "argument"}), 0);
  const std::string strSecond = Read(Config());
  EXPECT_NE(strSecond.find("RunCount=2"), std::string::npos) << strSecond;
  EXPECT_NE(strSecond.find("Version=1.1.2-TF"), std::string::npos) << strSecond;
}

TEST_F(Program, ClearCacheRequestEmptiesTheCacheBeforeTheRuntimeStarts) {
  Write(Config(), "[Common]\nClearCache=1\nRunCount=5\n\n[GameInfo]\nVersion=1.1.2-TF\n");
  Write(Cache() / "Cache" / "f_000001", "old");
  Write(Cache() / "old-cookies", "old");
  EXPECT_EQ(Run({}), 0);
  EXPECT_FALSE(fs::exists(Cache() / "Cache" / "f_000001"));
  EXPECT_FALSE(fs::exists(Cache() / "old-cookies"));
  const std::string strConfig = Read(Config());
  EXPECT_NE(strConfig.find("ClearCache=0"), std::string::npos) << strConfig;
  EXPECT_NE(strConfig.find("RunCount=6"), std::string::npos) << strConfig;
}

TEST_F(Program, BrowserProcessInitialisesTheRuntimeWithItsSettingsAndShutsItDown) {
  if (!HasDisplay()) GTEST_SKIP() << "the runtime needs a display";
  EXPECT_EQ(Run({"--type=", "--disable-gpu"}), 0);
  RuntimeReport report = ReadReport();
  ASSERT_FALSE(report.empty()) << "no runtime report";
  const std::string strCache = Cache().string();
  EXPECT_EQ(report["initialize_calls"], "1");
  EXPECT_EQ(report["shutdown_calls"], "1");
  EXPECT_EQ(report["no_sandbox"], "1");
  EXPECT_EQ(report["multi_threaded_message_loop"], "1");
  EXPECT_EQ(report["command_line_args_disabled"], "1");
  EXPECT_EQ(report["single_process"], "0");
  EXPECT_EQ(report["ignore_certificate_errors"], "0");
  EXPECT_EQ(report["tls_errors_ignored"], "0");
  EXPECT_EQ(report["locale"], "zh-CN");
  EXPECT_EQ(report["preferred_languages"], "zh-CN");
  EXPECT_EQ(fs::path(report["base_data_directory"]), fs::path(strCache));
  EXPECT_EQ(fs::path(report["base_cache_directory"]), fs::path(strCache));
  EXPECT_EQ(report["proxy_mode_given"], "no-proxy");
  EXPECT_EQ(report["web_security_disabled"], "no-browser");
  // Only the application's switches: the real command line configures nothing.
  const std::string strLine = report["command_line"];
  EXPECT_NE(strLine.find("--disable-web-security"), std::string::npos) << strLine;
  EXPECT_NE(strLine.find("--no-proxy-server"), std::string::npos) << strLine;
  EXPECT_NE(strLine.find("--ppapi-flash-version=99.0.0.999"), std::string::npos) << strLine;
  EXPECT_NE(strLine.find("--ppapi-flash-path=PepperFlash/pepflashplayer.dll"), std::string::npos)
      << strLine;
  EXPECT_EQ(strLine.find("disable-gpu"), std::string::npos) << strLine;
}

TEST_F(Program, TemporaryFolderThatCannotHoldTheCacheLeavesTheRequestForLater) {
  // A temporary folder longer than a path buffer leaves the bare cache name, which the
  // cleaner declines: the request stays for the next start.
  Write(Config(), "[Common]\nClearCache=1\nRunCount=1\n");
  fs::path longTemp = TempFolder();
  while (longTemp.string().size() < 280) longTemp /= std::string(30, 'l');
  fs::create_directories(longTemp);
  Write(longTemp / "ZQGame" / "entry", "x");
  EXPECT_EQ(Run({}, longTemp.string() + "/"), 0);
  const std::string strConfig = Read(Config());
  EXPECT_NE(strConfig.find("ClearCache=1"), std::string::npos) << strConfig;
  EXPECT_NE(strConfig.find("RunCount=2"), std::string::npos) << strConfig;
  EXPECT_TRUE(fs::exists(longTemp / "ZQGame" / "entry"));
}

}  // namespace
