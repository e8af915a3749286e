#include <gtest/gtest.h>

#include <string>

#include "support/CaseName.h"
#include "support/WideText.h"
#include "ui/CredentialedLink.h"

using testtext::Utf8;
using testtext::Wide;

namespace {

struct SLinkCase {
  const char* name;
  const char* pszToken;  // empty: not logged in
  const char* pszTarget;
  bool bEncode;
  const char* pszExpected;
};

class CredentialedLinkCases : public testing::TestWithParam<SLinkCase> {};

TEST_P(CredentialedLinkCases, BuildsTheLink) {
  const SLinkCase& c = GetParam();
  CClientContext context;
  context.m_strTokenUrl = L"http://account.test/micro/token";
  context.m_strUid = L"10086";
  context.SetToken(Wide(c.pszToken).c_str());
  const DuiLib::CDuiString strLink =
      BuildCredentialedLink(context, Wide(c.pszTarget).c_str(), c.bEncode);
  EXPECT_EQ(Utf8(strLink.GetData()), c.pszExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, CredentialedLinkCases,
    testing::Values(
        SLinkCase{"before login the target itself", "", "http://pay.test/?appkey=k&x=1", true,
                  "http://pay.test/?appkey=k&x=1"},
        SLinkCase{"before login the home target itself", "", "http://home.test/", false,
                  "http://home.test/"},
        SLinkCase{"after login home goes in unencoded", "tok", "http://home.test/a?b=1&c=2", false,
                  "http://account.test/micro/token?uid=10086&token=tok&gourl=http://home.test/a?b=1&c=2"},
        SLinkCase{"after login pay goes in encoded", "tok", "http://pay.test/?appkey=k&x=1 2", true,
                  "http://account.test/micro/token?uid=10086&token=tok&gourl="
                  "http%3A%2F%2Fpay%2Etest%2F%3Fappkey=k%26x=1+2"},
        SLinkCase{"non-ASCII target encoded in the code page", "tok", "http://pay.test/\xE5\x89\x91",
                  true,
                  "http://account.test/micro/token?uid=10086&token=tok&gourl="
                  "http%3A%2F%2Fpay%2Etest%2F%E5%89%91"},
        SLinkCase{"a token with query characters stays one field", "a&evil=1", "http://home.test/", false,
                  "http://account.test/micro/token?uid=10086&token=a%26evil%3D1&gourl=http://home.test/"},
        SLinkCase{"a token ending the query is encoded", "t#x y+", "http://home.test/", false,
                  "http://account.test/micro/token?uid=10086&token=t%23x%20y%2B&gourl=http://home.test/"},
        SLinkCase{"a non-ASCII token goes in as UTF-8", "\xE5\x89\x91", "http://home.test/", false,
                  "http://account.test/micro/token?uid=10086&token=%E5%89%91&gourl=http://home.test/"},
        SLinkCase{"empty target after login", "tok", "", true,
                  "http://account.test/micro/token?uid=10086&token=tok&gourl="}),
    ByCaseName());

TEST(CredentialedLink, AUidWithQueryCharactersStaysOneField) {
  CClientContext context;
  context.m_strTokenUrl = L"http://account.test/t";
  context.m_strUid = L"7&token=forged";
  context.SetToken(L"tok");
  EXPECT_STREQ(BuildCredentialedLink(context, L"http://h.test/", false).GetData(),
               L"http://account.test/t?uid=7%26token%3Dforged&token=tok&gourl=http://h.test/");
}

TEST(CredentialedLink, EmptyTokenKeepsTheOneBefore) {
  CClientContext context;
  context.m_strTokenUrl = L"http://account.test/t";
  context.m_strUid = L"7";
  context.SetToken(L"first");
  context.SetToken(L"");
  EXPECT_STREQ(BuildCredentialedLink(context, L"http://h.test/", false).GetData(),
               L"http://account.test/t?uid=7&token=first&gourl=http://h.test/");
}

// The link buffers hold 10,240 bytes with their terminators: a payment target whose encoded
// form would be cut there gives no link at all, since the cut address could name another order.
TEST(CredentialedLink, PaymentTargetTooLongForTheBuffersGivesNoLink) {
  CClientContext context;
  context.m_strTokenUrl = L"http://account.test/t";
  context.m_strUid = L"7";
  context.SetToken(L"tok");
  // "http://pay.test/?" is 17 bytes, 29 encoded; with k letters the encoded form is 29 + k
  // characters, and 10,239 of them fit beside the terminator.
  const std::wstring strPrefix = L"http://pay.test/?";
  const std::wstring strLead = L"http://account.test/t?uid=7&token=tok&gourl=";
  const std::wstring strFits = strPrefix + std::wstring(10210, L'a');
  EXPECT_EQ(std::wstring(BuildCredentialedLink(context, strFits.c_str(), true).GetData()),
            strLead + L"http%3A%2F%2Fpay%2Etest%2F%3F" + std::wstring(10210, L'a'));
  const std::wstring strOneOver = strPrefix + std::wstring(10211, L'a');
  EXPECT_TRUE(BuildCredentialedLink(context, strOneOver.c_str(), true).IsEmpty());
  const std::wstring strEscapesOver = strPrefix + std::wstring(3500, L'#');  // 3 bytes each
  EXPECT_TRUE(BuildCredentialedLink(context, strEscapesOver.c_str(), true).IsEmpty());
  const std::wstring strLettersOver = strPrefix + std::wstring(10240, L'a');
  EXPECT_TRUE(BuildCredentialedLink(context, strLettersOver.c_str(), true).IsEmpty());
  // Unencoded targets have no buffer to fit.
  EXPECT_FALSE(BuildCredentialedLink(context, strLettersOver.c_str(), false).IsEmpty());
}

// A pop-up carries the player's uid and token only to the game's own hosts; an address that
// merely holds the domain's name anywhere else opens as it is.
struct SPopupCase {
  const char* name;
  const char* pszTarget;
  bool bCredentialed;
};

class PopupLinkCases : public testing::TestWithParam<SPopupCase> {
 protected:
  void SetUp() override {
    m_context.m_strTokenUrl = L"http://account.canglan.example/micro/token";
    m_context.m_strUid = L"10086";
    m_context.SetToken(L"tok");
  }
  CClientContext m_context;
};

TEST_P(PopupLinkCases, OnlyTheDomainsHostsGetTheCredentials) {
  const SPopupCase& c = GetParam();
  const std::wstring strTarget = Wide(c.pszTarget);
  const std::string strLink =
      Utf8(BuildPopupLink(m_context, strTarget.c_str(), L"canglan.example").GetData());
  if (c.bCredentialed) {
    EXPECT_EQ(strLink, Utf8(BuildCredentialedLink(m_context, strTarget.c_str(), true).GetData()));
    EXPECT_EQ(strLink.rfind("http://account.canglan.example/micro/token?uid=10086&token=tok&gourl=", 0), 0u)
        << strLink;
  } else {
    EXPECT_EQ(strLink, c.pszTarget);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Popups, PopupLinkCases,
    testing::Values(
        SPopupCase{"the suffix itself", "http://canglan.example/x", true},
        SPopupCase{"a host below it", "https://www.canglan.example/news?id=1", true},
        SPopupCase{"upper case host", "HTTP://WWW.CANGLAN.EXAMPLE/", true},
        SPopupCase{"a host below it with a port", "http://pay.canglan.example:8080/", true},
        SPopupCase{"named in the query", "http://other.example/x?canglan.example", false},
        SPopupCase{"named in the path", "http://other.example/canglan.example/", false},
        SPopupCase{"named in the fragment", "http://other.example/#.canglan.example", false},
        SPopupCase{"the suffix followed by another domain", "http://canglan.example.evil.example/", false},
        SPopupCase{"a longer name ending in the suffix", "http://evilcanglan.example/", false},
        SPopupCase{"the suffix as user information", "http://canglan.example@evil.example/", false},
        SPopupCase{"the suffix after a backslash", "http://evil.example\\@canglan.example/", false},
        SPopupCase{"a port that is not a number", "http://www.canglan.example:80x/", false}),
    ByCaseName());

TEST(PopupLink, BeforeLoginTheGamesOwnSiteOpensPlainToo) {
  CClientContext context;
  context.m_strTokenUrl = L"http://account.canglan.example/micro/token";
  EXPECT_STREQ(BuildPopupLink(context, L"http://www.canglan.example/a", L"canglan.example").GetData(),
               L"http://www.canglan.example/a");
}

// What a link button would open when the payment address a page stored is not a web address:
// nothing, before login (the target itself) as after.
TEST(CredentialedLink, OpensNothingThatIsNotAWebAddress) {
  CClientContext context;
  EXPECT_FALSE(OpenCredentialedLink(context, L"file:///etc/passwd", true));
  EXPECT_FALSE(OpenCredentialedLink(context, L"/bin/sh", false));
}

}  // namespace
