// The script bridge's protocol as the windows use it: which messages carry which command, how
// entries are read and how answers are written.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <clocale>
#include <string>
#include <vector>

#include "bridge/BridgeProtocol.h"

namespace {

CefRefPtr<CefProcessMessage> Message(const std::string& strName, const std::vector<std::string>& entries) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(strName);
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  args->SetSize(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) args->SetString(i, entries[i]);
  return message;
}

struct DispatchCase {
  const char* pszLabel;
  const char* pszName;
  std::vector<std::string> entries;
  bool bBridgeMessage;
  EBridgeCommand expected;
};

class BridgeDispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(BridgeDispatch, NamesAndCountsMustMatchExactly) {
  const DispatchCase& c = GetParam();
  CefRefPtr<CefProcessMessage> message = Message(c.pszName, c.entries);
  EXPECT_EQ(IsBridgeMessage(message), c.bBridgeMessage);
  EXPECT_EQ(ParseBridgeCommand(message), c.expected);
}

const DispatchCase kDispatchCases[] = {
    {"LoginSucc", "jsCallMsg", {"LoginSucc", "a", "uid", "token"}, true, EBridgeCommand::LoginSucc},
    {"PayUrl", "jsCallMsg", {"PayUrl", "http://pay/"}, true, EBridgeCommand::PayUrl},
    {"UpdateToken", "jsCallMsg", {"UpdateToken", ""}, true, EBridgeCommand::UpdateToken},
    {"GetMac", "jsCallMsg", {"GetMac", "x"}, true, EBridgeCommand::GetMac},
    {"GetProcessList", "jsCallMsg", {"GetProcessList", "x"}, true, EBridgeCommand::GetProcessList},
    // Entry counts other than the table's are dropped, one short and one over.
    {"LoginSuccThree", "jsCallMsg", {"LoginSucc", "a", "uid"}, true, EBridgeCommand::None},
    {"LoginSuccFive", "jsCallMsg", {"LoginSucc", "a", "uid", "token", "more"}, true, EBridgeCommand::None},
    {"GetMacAlone", "jsCallMsg", {"GetMac"}, true, EBridgeCommand::None},
    {"GetMacThree", "jsCallMsg", {"GetMac", "x", "y"}, true, EBridgeCommand::None},
    // Letter case, blanks and prefixes make another name.
    {"CommandCase", "jsCallMsg", {"getmac", "x"}, true, EBridgeCommand::None},
    {"CommandUpper", "jsCallMsg", {"GETPROCESSLIST", "x"}, true, EBridgeCommand::None},
    {"CommandBlank", "jsCallMsg", {"GetMac ", "x"}, true, EBridgeCommand::None},
    {"CommandPrefix", "jsCallMsg", {"GetMa", "x"}, true, EBridgeCommand::None},
    {"CommandUnknown", "jsCallMsg", {"Quit", "x"}, true, EBridgeCommand::None},
    // Not the bridge's message at all.
    {"MessageCase", "JsCallMsg", {"GetMac", "x"}, false, EBridgeCommand::None},
    {"OtherMessage", "other", {"GetMac", "x"}, false, EBridgeCommand::None},
    {"EmptyList", "jsCallMsg", {}, false, EBridgeCommand::None},
};

INSTANTIATE_TEST_SUITE_P(Table, BridgeDispatch, ::testing::ValuesIn(kDispatchCases),
                         [](const ::testing::TestParamInfo<DispatchCase>& info) {
                           return std::string(info.param.pszLabel);
                         });

TEST(BridgeDispatch, NullMessageIsNoCommand) {
  EXPECT_FALSE(IsBridgeMessage(nullptr));
  EXPECT_EQ(ParseBridgeCommand(nullptr), EBridgeCommand::None);
}

TEST(BridgeProtocol, NamesThePageAndTheMessageSee) {
  EXPECT_STREQ(kBridgeFunctionName, "JsCallWindowsClient");
  EXPECT_STREQ(kBridgeReceiveOk, "ReceiveOk");
  EXPECT_STREQ(kBridgeMessageName, "jsCallMsg");
  EXPECT_STREQ(BridgeCommandName(EBridgeCommand::GetProcessList), "GetProcessList");
  EXPECT_STREQ(BridgeCommandName(EBridgeCommand::None), "");
}

// Entries come back as the windows store them; the locale is pinned to UTF-8 so the thread's
// ANSI code page is known.
class BridgeEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* pszOld = std::setlocale(LC_ALL, nullptr);
    m_strOldLocale = pszOld ? pszOld : "C";
    if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  }
  void TearDown() override { std::setlocale(LC_ALL, m_strOldLocale.c_str()); }
  std::string m_strOldLocale;
};

TEST_F(BridgeEntry, ReadsEachEntryAndEmptyOutsideTheList) {
  CefRefPtr<CefProcessMessage> message =
      Message("jsCallMsg", {"LoginSucc", "first", "10086", "", "\xE5\x89\x91"});
  EXPECT_STREQ(ReadBridgeEntry(message, 0).GetData(), L"LoginSucc");
  EXPECT_STREQ(ReadBridgeEntry(message, 2).GetData(), L"10086");
  EXPECT_STREQ(ReadBridgeEntry(message, 3).GetData(), L"");
  EXPECT_STREQ(ReadBridgeEntry(message, 5).GetData(), L"");
  EXPECT_STREQ(ReadBridgeEntry(nullptr, 0).GetData(), L"");
}

// The entries are read with the thread's code page, which the Win32 layer takes from the
// environment's locale once (setlocale in the fixture does not move it).
TEST_F(BridgeEntry, NonAsciiTextPassesUnchangedWhereTheCodePageIsUtf8) {
  locale_t hLocale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  const std::string strCodeset = hLocale ? nl_langinfo_l(CODESET, hLocale) : "";
  if (hLocale) freelocale(hLocale);
  // The C locale's ASCII counts as UTF-8 there too.
  if (!strCodeset.empty() && strCodeset != "UTF-8" && strCodeset != "ANSI_X3.4-1968")
    GTEST_SKIP() << "the environment's character set is " << strCodeset;
  CefRefPtr<CefProcessMessage> message = Message("jsCallMsg", {"x", "\xE5\x89\x91"});
  EXPECT_STREQ(ReadBridgeEntry(message, 1).GetData(), L"\x5251");
}

struct EscapeCase {
  const char* pszLabel;
  const wchar_t* pszValue;
  const wchar_t* pszEscaped;
};

class ScriptEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(ScriptEscape, KeepsTheValueInsideItsQuotes) {
  EXPECT_STREQ(EscapeScriptString(GetParam().pszValue).GetData(), GetParam().pszEscaped);
}

const EscapeCase kEscapeCases[] = {
    {"Mac", L"00-1A-2B-3C-4D-5E", L"00-1A-2B-3C-4D-5E"},
    {"Base64", L"q0+/Zm9v==", L"q0+/Zm9v=="},
    {"Empty", L"", L""},
    {"Quote", L"a'b", L"a\\'b"},
    {"Backslash", L"a\\b", L"a\\\\b"},
    {"BackslashBeforeQuote", L"\\'", L"\\\\\\'"},
    {"LineBreaks", L"a\nb\rc", L"a\\nb\\rc"},
    {"ScriptLineSeparators", L"a\x2028" L"b\x2029", L"a\\u2028b\\u2029"},
    {"DoubleQuoteStays", L"\"", L"\""},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptEscape, ::testing::ValuesIn(kEscapeCases),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                           return std::string(info.param.pszLabel);
                         });

TEST(AnswerScript, FillsTheTemplatesWithEscapedValues) {
  EXPECT_STREQ(FormatReturnMac(L"GetMac", L"00-1A-2B-3C-4D-5E").GetData(),
               L"ReturnMac('GetMac','00-1A-2B-3C-4D-5E');");
  EXPECT_STREQ(FormatReturnProcessList(L"GetProcessList", L"").GetData(), L"ReturnProcessList('GetProcessList','');");
  // A quote in a value cannot end the string and run the rest as script.
  EXPECT_STREQ(FormatReturnMac(L"GetMac", L"');alert(1);//").GetData(),
               L"ReturnMac('GetMac','\\');alert(1);//');");
}

TEST(AnswerScript, NoBrowserRunsNothing) { EXPECT_FALSE(RunAnswerScript(nullptr, L"ReturnMac('a','b');")); }

}  // namespace
