#include <gtest/gtest.h>

#include <string>

#include "app/InfoSwitches.h"

namespace {

TEST(InfoSwitches, VersionAndHelpInTheBrowserProcessOnly) {
  const std::string strVersion = "ZQGame 1.1.2-TF\n";
  struct Case {
    const wchar_t* pszCommandLine;
    const char* pszStartsWith;  // null: start-up goes on
  };
  for (const Case& c : {Case{L"ZQGame --version", "ZQGame 1.1.2-TF\n"},
                        Case{L"ZQGame http://x/ --version", "ZQGame 1.1.2-TF\n"},
                        Case{L"ZQGame --help", "ZQGame 1.1.2-TF\nUsage:"},
                        Case{L"ZQGame -h", "ZQGame 1.1.2-TF\nUsage:"},
                        Case{L"ZQGame --version --help", "ZQGame 1.1.2-TF\nUsage:"},
                        Case{L"ZQGame --type=renderer --version", nullptr},
                        Case{L"ZQGame --type=gpu-process --help", nullptr},
                        Case{L"ZQGame", nullptr},
                        Case{L"ZQGame --versions helping", nullptr},
                        Case{L"ZQGame -- --version", nullptr}}) {
    const std::string strAnswer = InfoSwitchAnswer(c.pszCommandLine);
    if (!c.pszStartsWith) {
      EXPECT_EQ(strAnswer, "") << testing::PrintToString(std::wstring(c.pszCommandLine));
      continue;
    }
    EXPECT_EQ(strAnswer.rfind(c.pszStartsWith, 0), 0u)
        << testing::PrintToString(std::wstring(c.pszCommandLine)) << "\n" << strAnswer;
  }
  EXPECT_EQ(InfoSwitchAnswer(L"ZQGame --version"), strVersion) << "the version alone";
}

TEST(InfoSwitches, HelpNamesWhatAUserOrOperatorMaySet) {
  const std::string strHelp = InfoSwitchAnswer(L"ZQGame --help");
  for (const char* pszName : {"ZQGAME_SERVICE_ORIGIN", "ZQGAME_DEBUG", "XDG_CONFIG_HOME", "TMPDIR",
                              "ZQGAME_SERVICE_SCHEME", "ZQGAME_HOST_MICRO", "ZQGAME_DOMAIN_SUFFIX"})
    EXPECT_NE(strHelp.find(pszName), std::string::npos) << pszName << "\n" << strHelp;
}

}  // namespace
