// The built-in service addresses: scheme and path fixed here, hosts from the build settings.
// ZQGAME_SERVICE_ORIGIN=scheme://host[:port] moves every one of them to that origin (the
// demo service and the tests use it); the site's domain suffix then becomes its host.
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
