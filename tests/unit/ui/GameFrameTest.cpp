#include <gtest/gtest.h>

#include "support/CaseName.h"
#include "support/WideText.h"
#include "app/BuiltinAddresses.h"
#include "ui/GameFrame.h"

using testtext::Utf8;
using testtext::Wide;
using DuiLib::CDuiString;

namespace {

struct SHostCase {
  const char* name;
  const char* pszUrl;
  const char* pszHost;
};

class UrlHostCases : public testing::TestWithParam<SHostCase> {};

TEST_P(UrlHostCases, ReadsTheHost) {
  const SHostCase& c = GetParam();
  EXPECT_EQ(Utf8(UrlHost(Wide(c.pszUrl).c_str()).GetData()), c.pszHost) << c.pszUrl;
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, UrlHostCases,
    testing::Values(SHostCase{"plain", "http://game.test/a", "game.test"},
                    SHostCase{"upper case", "HTTPS://WWW.Game.TEST", "www.game.test"},
                    SHostCase{"port", "http://game.test:8080/x", "game.test"},
                    SHostCase{"empty port", "http://game.test:/x", "game.test"},
                    SHostCase{"query right after host", "http://game.test?a=b.evil", "game.test"},
                    SHostCase{"fragment right after host", "http://game.test#@evil", "game.test"},
                    SHostCase{"user info", "http://user:pw@game.test/", "game.test"},
                    SHostCase{"user info naming the game", "http://game.test@evil.test/", "evil.test"},
                    SHostCase{"last at sign wins", "http://a@game.test@evil.test/", "evil.test"},
                    SHostCase{"backslash ends the authority", "http://evil.test\\@game.test/", "evil.test"},
                    SHostCase{"at sign in the path", "http://evil.test/@game.test", "evil.test"},
                    SHostCase{"IPv6 literal with port", "http://[::1]:8080/", "[::1]"},
                    SHostCase{"IPv6 literal upper case", "http://[FE80::A]/", "[fe80::a]"},
                    SHostCase{"IPv6 literal unclosed", "http://[::1/", ""},
                    SHostCase{"IPv6 literal with junk after", "http://[::1]x/", ""},
                    SHostCase{"bad port", "http://game.test:evil.test/", ""},
                    SHostCase{"escaped host", "http://%67ame.test/", ""},
                    SHostCase{"not http", "ftp://game.test/", ""},
                    SHostCase{"file", "file://game.test/x", ""},
                    SHostCase{"no host", "http://", ""},
                    SHostCase{"not a URL", "game.test", ""},
                    SHostCase{"empty", "", ""}),
    ByCaseName());

struct SFrameCase {
  const char* name;
  const char* pszFrameUrl;
  bool bGame;
};

class GameFrameCases : public testing::TestWithParam<SFrameCase> {
 protected:
  // A context whose addresses stand on hosts apart from the site's suffix, as a remote
  // configuration can put them.
  void SetUp() override {
    m_context.m_strTokenUrl = L"http://account.other.test/micro/token";
    m_context.m_strHeartbeatUrl = L"http://127.0.0.1:8080/micro/heartbeat/h";
    m_context.m_strHomeUrl = L"http://home.other.test/";
    m_context.m_strServiceUrl = L"https://service.other.test/";
    m_context.m_strForumUrl = L"http://[::1]:9000/forum";
    m_context.m_strConfiguredPayUrl = L"http://pay.other.test/?appkey=1";
    // What pages chose: the payment address a page sent and the play entry the login page
    // went to. Neither may widen the gate.
    m_context.m_strPayUrl = L"http://pagepay.evil.test/?appkey=1";
    m_context.m_strPlayUrl = L"http://play.evil.test/webgameapi/index/?s=1";
  }
  CClientContext m_context;
};

TEST_P(GameFrameCases, AcceptsOnlyTheGamesHosts) {
  const SFrameCase& c = GetParam();
  EXPECT_EQ(IsGameFrameUrl(Wide(c.pszFrameUrl).c_str(), m_context, L"game.test"), c.bGame)
      << c.pszFrameUrl;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, GameFrameCases,
    testing::Values(SFrameCase{"suffix itself", "http://game.test/login", true},
                    SFrameCase{"sub-domain", "https://s1.play.game.test/index", true},
                    SFrameCase{"upper case", "HTTP://S1.GAME.TEST/", true},
                    SFrameCase{"port on the suffix", "http://game.test:8443/", true},
                    SFrameCase{"look-alike ending in the suffix", "http://evilgame.test/", false},
                    SFrameCase{"suffix as a label in the middle", "http://game.test.evil.test/", false},
                    SFrameCase{"suffix with a trailing dot", "http://game.test./", false},
                    SFrameCase{"suffix in the user info", "http://game.test@evil.test/", false},
                    SFrameCase{"suffix after a backslash", "http://evil.test\\@game.test/", false},
                    SFrameCase{"suffix in the path", "http://evil.test/game.test", false},
                    SFrameCase{"suffix in the query", "http://evil.test/?h=.game.test", false},
                    SFrameCase{"host of the token service", "http://account.other.test/x", true},
                    SFrameCase{"host of the heartbeat, another port", "http://127.0.0.1:9999/", true},
                    SFrameCase{"host of the configured payment", "http://pay.other.test/other", true},
                    SFrameCase{"host of a payment address a page set", "http://pagepay.evil.test/", false},
                    SFrameCase{"host of the play address the page went to", "http://play.evil.test/", false},
                    SFrameCase{"IPv6 host of the forum", "http://[::1]/", true},
                    SFrameCase{"sub-domain of a context host", "http://x.home.other.test/", false},
                    SFrameCase{"another loopback name", "http://localhost:8080/", false},
                    SFrameCase{"other scheme on the suffix", "file://game.test/x", false},
                    SFrameCase{"blank page", "about:blank", false},
                    SFrameCase{"empty", "", false}),
    ByCaseName());

TEST(GameFrame, EmptySuffixAndEmptyAddressesMatchNothing) {
  CClientContext context;
  context.m_strTokenUrl = L"";
  context.m_strHeartbeatUrl = L"";
  context.m_strHomeUrl = L"";
  context.m_strServiceUrl = L"";
  context.m_strForumUrl = L"";
  context.m_strPayUrl = L"not a url";
  context.m_strConfiguredPayUrl = L"";
  context.m_strPlayUrl = L"";
  EXPECT_FALSE(IsGameFrameUrl(L"http://game.test./", context, L""));
  EXPECT_FALSE(IsGameFrameUrl(L"http://game.test/", context, L""));
  EXPECT_TRUE(IsGameFrameUrl(L"http://a.game.test/", context, L"GAME.test"));
}

TEST(GameFrame, TheBuiltInLoginAndPlayHostsAreTheGames) {
  CClientContext context;
  for (EBuiltinAddress eAddress : {EBuiltinAddress::LoginPage, EBuiltinAddress::PlayEntryPrefix}) {
    const CDuiString strAddress = BuiltinAddress(eAddress);
    EXPECT_TRUE(IsGameFrameUrl(strAddress, context, L"")) << Utf8(strAddress.GetData());
  }
}

}  // namespace
