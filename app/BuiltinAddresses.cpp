#include "app/BuiltinAddresses.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/TextConv.h"
#include "zqgame/BuildSettings.h"

using DuiLib::CDuiString;
namespace build = zqgame::build;

namespace {

struct SAddress {
  const char* pszHost;
  const char* pszPathAndQuery;  // the payment query is completed with the appkey
};

SAddress AddressOf(EBuiltinAddress eAddress) {
  switch (eAddress) {
    case EBuiltinAddress::TokenService: return {build::kHostAccount, "/micro/token"};
    case EBuiltinAddress::Heartbeat: return {build::kHostMicro, "/micro/heartbeat/h"};
    case EBuiltinAddress::OfficialSite: return {build::kHostOfficial, "/"};
    case EBuiltinAddress::CustomerService: return {build::kHostService, "/"};
    case EBuiltinAddress::Forum: return {build::kHostPortal, "/cate/plant?plantId=34"};
    case EBuiltinAddress::Payment: return {build::kHostPay, "/?appkey="};
    case EBuiltinAddress::LoginPage: return {build::kHostMicro, "/client/index/qlzt/?from=1_33_0_0_2578_wdqlzt"};
    case EBuiltinAddress::PlayEntryPrefix: return {build::kHostPlay, "/webgameapi/index/"};
    case EBuiltinAddress::RemoteConfig: return {build::kHostMicro, "/qlzt/xml.php"};
  }
  return {"", "/"};
}

// Accepts "http://host", "https://host:port"; anything else (a path, user info, an empty
// host, a bad port) leaves the built-in hosts in place.
bool ParseOrigin(const char* pszOrigin, std::string& strOrigin, std::string& strHost) {
  if (!pszOrigin || !*pszOrigin) return false;
  std::string s(pszOrigin);
  while (!s.empty() && s.back() == '/') s.pop_back();
  size_t nSchemeEnd = s.find("://");
  if (nSchemeEnd == std::string::npos) return false;
  std::string strScheme = s.substr(0, nSchemeEnd);
  if (strScheme != "http" && strScheme != "https") return false;
  std::string strAuthority = s.substr(nSchemeEnd + 3);
  if (strAuthority.empty() || strAuthority.find_first_of("/?#@ \t") != std::string::npos)
    return false;
  size_t nColon = strAuthority.rfind(':');
  std::string strName = strAuthority.substr(0, nColon);
  if (nColon != std::string::npos) {
    std::string strPort = strAuthority.substr(nColon + 1);
    if (strPort.empty() || strPort.size() > 5 ||
        strPort.find_first_not_of("0123456789") != std::string::npos)
      return false;
  }
  if (strName.empty()) return false;
  strOrigin = s;
  strHost = strName;
  return true;
}

}  // namespace

CDuiString BuiltinAddressFor(EBuiltinAddress eAddress, const char* pszOrigin) {
  SAddress address = AddressOf(eAddress);
  std::string strOrigin, strHost;
  if (!ParseOrigin(pszOrigin, strOrigin, strHost))
    strOrigin = std::string(build::kServiceScheme) + "://" + address.pszHost;
  std::string strUrl = strOrigin + address.pszPathAndQuery;
  if (eAddress == EBuiltinAddress::Payment) strUrl += build::kPayAppKey;
  return Utf8ToWide(strUrl.c_str());
}

CDuiString SiteDomainSuffixFor(const char* pszOrigin) {
  std::string strOrigin, strHost;
  if (ParseOrigin(pszOrigin, strOrigin, strHost)) return Utf8ToWide(strHost.c_str());
  return Utf8ToWide(build::kDomainSuffix);
}

CDuiString BuiltinAddress(EBuiltinAddress eAddress) {
  return BuiltinAddressFor(eAddress, std::getenv("ZQGAME_SERVICE_ORIGIN"));
}

CDuiString SiteDomainSuffix() { return SiteDomainSuffixFor(std::getenv("ZQGAME_SERVICE_ORIGIN")); }
