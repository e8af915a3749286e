#include "app/InfoSwitches.h"

#include <cstdio>

#include "app/TextConv.h"
#include "runtime/cef_command_line.h"
#include "zqgame/BuildSettings.h"

namespace build = zqgame::build;

namespace {

std::string VersionLine() { return "ZQGame " + WideToAnsi(build::kVersionText) + "\n"; }

std::string HelpText() {
  return VersionLine() +
         "Usage: zqgame [--version | --help]\n"
         "The desktop client of the web game; other arguments are passed on to it.\n"
         "\n"
         "Environment:\n"
         "  ZQGAME_SERVICE_ORIGIN=http://host:port  every built-in address uses this origin\n"
         "  ZQGAME_DEBUG=1                          debug output on standard error\n"
         "  ZQGAME_RUNTIME_REPORT=<file>            the browser runtime's settings, written at exit\n"
         "  XDG_CONFIG_HOME                         per-user settings (ZQGame/Config.ini) when the\n"
         "                                          program folder cannot be written; else ~/.config\n"
         "  TMPDIR, XDG_CACHE_HOME                  the browser cache lives in <folder>/ZQGame\n"
         "                                          (else ~/.cache/ZQGame)\n"
         "\n"
         "Build settings (cmake -D<NAME>=<value>): ZQGAME_SERVICE_SCHEME, ZQGAME_HOST_ACCOUNT,\n"
         "ZQGAME_HOST_MICRO, ZQGAME_HOST_OFFICIAL, ZQGAME_HOST_SERVICE, ZQGAME_HOST_PORTAL,\n"
         "ZQGAME_HOST_PAY, ZQGAME_HOST_PLAY, ZQGAME_DOMAIN_SUFFIX, ZQGAME_PAY_APPKEY,\n"
         "ZQGAME_CIPHER_KEY, ZQGAME_CIPHER_IV. This build serves the sites under " +
         std::string(build::kServiceScheme) + "://" + build::kDomainSuffix + ".\n";
}

}  // namespace

std::string InfoSwitchAnswer(LPCWSTR pszCommandLine) {
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
  commandLine->InitFromString(pszCommandLine);
  if (commandLine->HasSwitch("type")) return std::string();
  // Help first: "--version --help" asks for the longer answer, which holds the version too.
  if (commandLine->HasSwitch("help") || commandLine->HasSwitch("h")) return HelpText();
  if (commandLine->HasSwitch("version")) return VersionLine();
  return std::string();
}

int AnswerInfoSwitches(LPCWSTR pszCommandLine) {
  const std::string strAnswer = InfoSwitchAnswer(pszCommandLine);
  if (strAnswer.empty()) return -1;
  std::fputs(strAnswer.c_str(), stdout);
  std::fflush(stdout);
  return 0;
}
