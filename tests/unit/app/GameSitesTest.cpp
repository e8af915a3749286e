#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/BuiltinAddresses.h"
#include "app/GameSites.h"
#include "runtime/cef_origin_whitelist.h"
#include "runtime/cef_runtime_probe.h"
#include "support/WideText.h"

namespace {

using testtext::Utf8;

// "scheme://host" of a built-in address (none of the defaults has a port or user).
std::string OriginOf(EBuiltinAddress eAddress) {
  const std::string strUrl = Utf8(BuiltinAddress(eAddress).GetData());
  return strUrl.substr(0, strUrl.find('/', strUrl.find("://") + 3));
}

// With the built-in hosts, all of them of the game's domain: the login and play pages'
// origins may read the domain and its sub-domains, over http and https, and nobody else is
// named.
TEST(GameSites, TheLoginAndPlayOriginsReadTheGamesDomain) {
  unsetenv("ZQGAME_SERVICE_ORIGIN");
  CefClearCrossOriginWhitelist();
  EXPECT_EQ(AllowGameSitesAcrossOrigins(), 4);
  const std::string strSuffix = Utf8(SiteDomainSuffix().GetData());
  std::string strExpected;
  for (EBuiltinAddress eSource : {EBuiltinAddress::LoginPage, EBuiltinAddress::PlayEntryPrefix})
    for (const char* pszProtocol : {"http", "https"})
      strExpected += (strExpected.empty() ? "" : ",") + OriginOf(eSource) + ">" + pszProtocol + "://*." + strSuffix;
  EXPECT_EQ(CefGetRuntimeProbe().cross_origin_whitelist, strExpected);
  // A second call adds nothing: the entries are there.
  EXPECT_EQ(AllowGameSitesAcrossOrigins(), 0);
  CefClearCrossOriginWhitelist();
}

}  // namespace
