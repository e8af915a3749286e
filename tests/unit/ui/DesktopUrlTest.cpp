#include <gtest/gtest.h>

#include "support/CaseName.h"
#include "support/WideText.h"
#include "ui/DesktopUrl.h"

using testtext::Wide;

namespace {

struct SUrlCase {
  const char* name;
  const char* pszUrl;
  bool bWeb;
};

class WebUrlCases : public testing::TestWithParam<SUrlCase> {};

TEST_P(WebUrlCases, OnlyHttpAndHttpsWithAHostGoOut) {
  const SUrlCase& c = GetParam();
  EXPECT_EQ(IsWebUrl(Wide(c.pszUrl).c_str()), c.bWeb) << c.pszUrl;
  // What is dropped never reaches the desktop; what goes out is the recorder's, in the
  // window tests.
  if (!c.bWeb) {
    EXPECT_FALSE(OpenWebUrl(Wide(c.pszUrl).c_str()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, WebUrlCases,
    testing::Values(SUrlCase{"http", "http://game.test/a?b=1#c", true},
                    SUrlCase{"https upper case scheme", "HTTPS://Game.Test/", true},
                    SUrlCase{"mixed case scheme", "hTtP://game.test", true},
                    SUrlCase{"port and user info", "http://u:p@game.test:8080/", true},
                    SUrlCase{"IPv6 literal", "http://[::1]:8080/", true},
                    SUrlCase{"blank in the path", "http://game.test/a b", true},
                    SUrlCase{"file", "file:///etc/passwd", false},
                    SUrlCase{"file with a host", "file://host/share", false},
                    SUrlCase{"local path", "/usr/bin/xterm", false},
                    SUrlCase{"javascript", "javascript:alert(1)", false},
                    SUrlCase{"other scheme", "spotify:track:1", false},
                    SUrlCase{"relative", "game.test/index.html", false},
                    SUrlCase{"scheme relative", "//game.test/", false},
                    SUrlCase{"http without host", "http:", false},
                    SUrlCase{"http with a path only", "http:/etc/passwd", false},
                    SUrlCase{"empty authority", "http:///etc/passwd", false},
                    SUrlCase{"port only", "http://:80/", false},
                    SUrlCase{"user info only", "http://user@/", false},
                    SUrlCase{"leading blank", " http://game.test/", false},
                    SUrlCase{"blank in the host", "http://game .test/", false},
                    SUrlCase{"line break", "http://game.test/\nfile:///etc/passwd", false},
                    SUrlCase{"http look-alike scheme", "httpx://game.test/", false},
                    SUrlCase{"empty", "", false}),
    ByCaseName());

TEST(WebUrl, NullIsDropped) {
  EXPECT_FALSE(IsWebUrl(nullptr));
  EXPECT_FALSE(OpenWebUrl(nullptr));
}

}  // namespace
