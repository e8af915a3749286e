// The built-in service addresses: paths fixed here, hosts and their one scheme (https unless
// the build chose http) from the build settings. They carry the player's uid and token, the
// login and the configuration document, none of which belongs on the wire in clear.
// ZQGAME_SERVICE_ORIGIN=scheme://host[:port] moves every one of them to that origin, its
// scheme included (the demo service and the tests use it); the site's domain suffix then
// becomes its host.
#pragma once

#include "kit/DuiString.h"

enum class EBuiltinAddress {
  TokenService,     // credentialed links go through it
  Heartbeat,
  OfficialSite,
  CustomerService,
  Forum,
  Payment,
  LoginPage,
  PlayEntryPrefix,  // a page whose address starts with it is the game itself
  RemoteConfig,
};

DuiLib::CDuiString BuiltinAddress(EBuiltinAddress eAddress);
DuiLib::CDuiString SiteDomainSuffix();

// The same for an explicit origin; null or empty means the built-in hosts. An origin that is
// not http(s)://host[:port] is ignored.
DuiLib::CDuiString BuiltinAddressFor(EBuiltinAddress eAddress, const char* pszOrigin);
DuiLib::CDuiString SiteDomainSuffixFor(const char* pszOrigin);
