#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/cef_command_line.h"

namespace {

using Switches = std::vector<std::pair<std::string, std::string>>;
using Strings = std::vector<std::string>;

CefRefPtr<CefCommandLine> Parse(const std::string& line) {
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
  commandLine->InitFromString(line);
  return commandLine;
}

Switches SwitchesOf(const CefCommandLine& commandLine) {
  CefCommandLine::SwitchMap map;
  commandLine.GetSwitches(map);
  Switches out;
  for (const auto& [name, value] : map) out.emplace_back(name.ToString(), value.ToString());
  return out;
}

Strings ArgumentsOf(const CefCommandLine& commandLine) {
  CefCommandLine::ArgumentList list;
  commandLine.GetArguments(list);
  Strings out;
  for (const CefString& a : list) out.push_back(a.ToString());
  return out;
}

Strings ArgvOf(const CefCommandLine& commandLine) {
  std::vector<CefString> argv;
  commandLine.GetArgv(argv);
  Strings out;
  for (const CefString& a : argv) out.push_back(a.ToString());
  return out;
}

struct ParseCase {
  const char* name;
  std::string line;
  std::string program;
  Switches switches;  // sorted by name, as the map gives them
  Strings arguments;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, SplitsProgramSwitchesAndArguments) {
  const ParseCase& c = GetParam();
  CefRefPtr<CefCommandLine> commandLine = Parse(c.line);
  EXPECT_EQ(commandLine->GetProgram().ToString(), c.program);
  EXPECT_EQ(SwitchesOf(*commandLine), c.switches);
  EXPECT_EQ(ArgumentsOf(*commandLine), c.arguments);
  EXPECT_EQ(commandLine->HasSwitches(), !c.switches.empty());
  EXPECT_EQ(commandLine->HasArguments(), !c.arguments.empty());
}

TEST_P(CommandLineParse, ItsOwnStringParsesBackToTheSameLine) {
  const ParseCase& c = GetParam();
  CefRefPtr<CefCommandLine> once = Parse(c.line);
  const std::string strLine = once->GetCommandLineString().ToString();
  CefRefPtr<CefCommandLine> twice = Parse(strLine);
  EXPECT_EQ(twice->GetProgram().ToString(), c.program) << strLine;
  EXPECT_EQ(SwitchesOf(*twice), c.switches) << strLine;
  EXPECT_EQ(ArgumentsOf(*twice), c.arguments) << strLine;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineParse,
    ::testing::Values(
        ParseCase{"ProgramOnly", "ZQGame", "ZQGame", {}, {}},
        ParseCase{"EmptyLine", "", "", {}, {}},
        ParseCase{"QuotedProgramKeepsBlanksAndBackslashes", R"("C:\Program Files\ZQ\ZQGame.exe" --a)",
                  R"(C:\Program Files\ZQ\ZQGame.exe)", {{"a", ""}}, {}},
        ParseCase{"ProgramEndsAtItsClosingQuote", R"("ZQ Game"next)", "ZQ Game", {}, {"next"}},
        ParseCase{"BlanksAndTabsSeparate", "p \t a  \t b \t", "p", {}, {"a", "b"}},
        ParseCase{"QuotesGroup", R"(p "a b" c"d e"f)", "p", {}, {"a b", "cd ef"}},
        ParseCase{"EmptyQuotedArgument", R"(p "" x)", "p", {}, {"", "x"}},
        ParseCase{"UnclosedQuoteRunsToTheEnd", R"(p "a  b)", "p", {}, {"a  b"}},
        ParseCase{"BackslashesNotBeforeAQuoteAreLiteral", R"(p a\\b\ c\)", "p", {}, {R"(a\\b\)", R"(c\)"}},
        ParseCase{"OddBackslashesEscapeTheQuote", R"(p a\"b \\\"c)", "p", {}, {R"(a"b)", R"(\"c)"}},
        ParseCase{"EvenBackslashesHalveAndTheQuoteGroups", R"(p a\\"b c" \\\\"d")", "p", {},
                  {R"(a\b c)", R"(\\d)"}},
        ParseCase{"SwitchWithAndWithoutValue", "p --a --b=1 -c -d=2", "p",
                  {{"a", ""}, {"b", "1"}, {"c", ""}, {"d", "2"}}, {}},
        ParseCase{"NamesLowerCaseValuesKeepTheirCase", "p --Lang=zh-CN --NO-Proxy-Server", "p",
                  {{"lang", "zh-CN"}, {"no-proxy-server", ""}}, {}},
        ParseCase{"ValueSplitsAtTheFirstEquals", "p --k=a=b", "p", {{"k", "a=b"}}, {}},
        ParseCase{"QuotedValueKeepsItsBlanks", R"(p --url="http://a/b c" "--path=d e")", "p",
                  {{"path", "d e"}, {"url", "http://a/b c"}}, {}},
        ParseCase{"LaterDuplicateWins", "p --type=gpu-process --TYPE=renderer", "p",
                  {{"type", "renderer"}}, {}},
        ParseCase{"LoneDashIsAnArgument", "p - --a", "p", {{"a", ""}}, {"-"}},
        ParseCase{"PrefixWithoutNameIsAnArgument", "p --=v", "p", {}, {"--=v"}},
        // Only the prefix comes off: a name of its own that begins with dashes keeps them.
        ParseCase{"NameBeginningWithADashKeepsIt", "p ---x ---- ---=v ---X=1", "p",
                  {{"-", "v"}, {"--", ""}, {"-x", "1"}}, {}},
        ParseCase{"DoubleDashEndsSwitches", "p --a x -- --type=renderer -b --", "p", {{"a", ""}},
                  {"x", "--type=renderer", "-b", "--"}},
        ParseCase{"NonAsciiText", "\xE6\xB8\xB8\xE6\x88\x8F --title=\xE4\xB8\xAD \xF0\x9F\x98\x80",
                  "\xE6\xB8\xB8\xE6\x88\x8F", {{"title", "\xE4\xB8\xAD"}}, {"\xF0\x9F\x98\x80"}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// How the line is written, for arguments whose quoting matters.
struct QuoteCase {
  const char* name;
  std::string argument;
  std::string written;
};

void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.name; }

class CommandLineQuote : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(CommandLineQuote, ArgumentIsWrittenAsWindowsQuotesIt) {
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
  commandLine->SetProgram("ZQGame");
  commandLine->AppendArgument(GetParam().argument);
  EXPECT_EQ(commandLine->GetCommandLineString().ToString(), "ZQGame " + GetParam().written);
  EXPECT_EQ(ArgumentsOf(*Parse(commandLine->GetCommandLineString().ToString())),
            Strings{GetParam().argument});
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineQuote,
    ::testing::Values(QuoteCase{"Plain", R"(a\b)", R"(a\b)"},
                      QuoteCase{"Blank", "a b", R"("a b")"},
                      QuoteCase{"Tab", "a\tb", "\"a\tb\""},
                      QuoteCase{"Empty", "", R"("")"},
                      QuoteCase{"Quote", R"(a"b)", R"("a\"b")"},
                      QuoteCase{"BackslashesBeforeQuoteDouble", R"(a\\"b)", R"("a\\\\\"b")"},
                      QuoteCase{"TrailingBackslashBeforeClosingQuote", R"(a b\)", R"("a b\\")"},
                      QuoteCase{"SwitchLikeArgumentGetsATerminator", "--type=renderer", "-- --type=renderer"}),
    [](const ::testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

TEST(CommandLineAppend, NamesAreStoredWithoutPrefixAndReadBackEitherWay) {
  CefRefPtr<CefCommandLine> commandLine = Parse("ZQGame");
  commandLine->AppendSwitch("--disable-web-security");
  commandLine->AppendSwitch("no-proxy-server");
  commandLine->AppendSwitchWithValue("-Ppapi-Flash-Version", "99.0.0.999");
  commandLine->AppendSwitchWithValue("ppapi-flash-path", "PepperFlash/pepflashplayer.dll");

  EXPECT_EQ(SwitchesOf(*commandLine), (Switches{{"disable-web-security", ""},
                                                {"no-proxy-server", ""},
                                                {"ppapi-flash-path", "PepperFlash/pepflashplayer.dll"},
                                                {"ppapi-flash-version", "99.0.0.999"}}));
  for (const char* pszName : {"disable-web-security", "--disable-web-security", "-DISABLE-web-security"})
    EXPECT_TRUE(commandLine->HasSwitch(pszName)) << pszName;
  EXPECT_EQ(commandLine->GetSwitchValue("--ppapi-flash-version").ToString(), "99.0.0.999");
  EXPECT_FALSE(commandLine->HasSwitch("ppapi"));
  EXPECT_EQ(commandLine->GetSwitchValue("missing").ToString(), "");
}

TEST(CommandLineParse, ASwitchNamedWithADashIsFoundByThatName) {
  CefRefPtr<CefCommandLine> commandLine = Parse("p ---x=dashed --x=plain");
  EXPECT_EQ(commandLine->GetSwitchValue("-x").ToString(), "dashed");
  EXPECT_EQ(commandLine->GetSwitchValue("x").ToString(), "plain");
  EXPECT_EQ(commandLine->GetSwitchValue("--x").ToString(), "plain");
  EXPECT_EQ(ArgvOf(*commandLine), (Strings{"p", "---x=dashed", "--x=plain"}));
  // Only a plain switch of that name: "-x" still finds it without its prefix.
  EXPECT_TRUE(Parse("p --x")->HasSwitch("-x"));
}

TEST(CommandLineAppend, LineKeepsTheSwitchOrderAndADuplicateKeepsItsPlace) {
  CefRefPtr<CefCommandLine> commandLine = Parse("ZQGame --zeta=1 arg");
  commandLine->AppendSwitch("--alpha");
  commandLine->AppendSwitchWithValue("--mid", "x y");
  commandLine->AppendSwitchWithValue("ZETA", "2");
  EXPECT_EQ(commandLine->GetCommandLineString().ToString(),
            R"(ZQGame --zeta=2 --alpha "--mid=x y" arg)");
  EXPECT_EQ(ArgvOf(*commandLine), (Strings{"ZQGame", "--zeta=2", "--alpha", "--mid=x y", "arg"}));
}

TEST(CommandLineAppend, EmptyOrBarePrefixNameIsIgnored) {
  CefRefPtr<CefCommandLine> commandLine = Parse("ZQGame");
  commandLine->AppendSwitch("");
  commandLine->AppendSwitch("--");
  commandLine->AppendSwitchWithValue("-", "v");
  EXPECT_FALSE(commandLine->HasSwitches());
  EXPECT_EQ(commandLine->GetCommandLineString().ToString(), "ZQGame");
}

TEST(CommandLineProgram, ProgramWithBlanksIsQuotedAndParsesBack) {
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
  commandLine->SetProgram("/opt/ZQ Game/ZQGame");
  commandLine->AppendSwitch("a");
  EXPECT_EQ(commandLine->GetCommandLineString().ToString(), R"("/opt/ZQ Game/ZQGame" --a)");
  EXPECT_EQ(Parse(commandLine->GetCommandLineString().ToString())->GetProgram().ToString(),
            "/opt/ZQ Game/ZQGame");
}

TEST(CommandLineArgv, ArgvIsParsedLikeTheString) {
  const char* const argv[] = {"/usr/bin/ZQGame", "--Type=renderer", "page", "--", "-x"};
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
  commandLine->InitFromArgv(5, argv);
  EXPECT_EQ(commandLine->GetProgram().ToString(), "/usr/bin/ZQGame");
  EXPECT_EQ(SwitchesOf(*commandLine), (Switches{{"type", "renderer"}}));
  EXPECT_EQ(ArgumentsOf(*commandLine), (Strings{"page", "-x"}));

  commandLine->InitFromArgv(0, nullptr);
  EXPECT_EQ(commandLine->GetCommandLineString().ToString(), "");
}

TEST(CommandLineCopy, CopyAndResetLeaveTheOtherAlone) {
  CefRefPtr<CefCommandLine> original = Parse("ZQGame --a=1 x");
  CefRefPtr<CefCommandLine> copy = original->Copy();
  copy->AppendSwitchWithValue("a", "2");
  copy->AppendArgument("y");
  EXPECT_EQ(original->GetCommandLineString().ToString(), "ZQGame --a=1 x");
  EXPECT_EQ(copy->GetCommandLineString().ToString(), "ZQGame --a=2 x y");

  original->Reset();
  EXPECT_EQ(original->GetCommandLineString().ToString(), "");
  EXPECT_FALSE(original->HasSwitches());
  EXPECT_FALSE(original->HasArguments());
  EXPECT_EQ(copy->GetSwitchValue("a").ToString(), "2");
}

}  // namespace
