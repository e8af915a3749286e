#include "app/GameSites.h"

#include <vector>

#include "app/BuiltinAddresses.h"
#include "app/UrlHost.h"
#include "runtime/cef_origin_whitelist.h"

using DuiLib::CDuiString;

namespace {

// "scheme://authority" of an absolute http(s) address (the runtime reads the origin from it);
// empty for anything else.
CDuiString OriginPart(const CDuiString& strUrl) {
  if (UrlHost(strUrl).IsEmpty()) return CDuiString();
  const int nAuthority = strUrl.Find(L"://") + 3;
  int nEnd = nAuthority;
  while (nEnd < strUrl.GetLength()) {
    const TCHAR ch = strUrl[nEnd];
    if (ch == L'/' || ch == L'?' || ch == L'#' || ch == L'\\') break;
    ++nEnd;
  }
  return strUrl.Left(nEnd);
}

// An address has no sub-domains ("*.127.0.0.1" names nothing).
bool IsAddressLiteral(const CDuiString& strHost) {
  if (strHost.Find(L':') >= 0) return true;
  for (int i = 0; i < strHost.GetLength(); ++i)
    if ((strHost[i] < L'0' || strHost[i] > L'9') && strHost[i] != L'.') return false;
  return true;
}

}  // namespace

int AllowGameSitesAcrossOrigins() {
  std::vector<CDuiString> sources;
  for (EBuiltinAddress eAddress : {EBuiltinAddress::LoginPage, EBuiltinAddress::PlayEntryPrefix}) {
    const CDuiString strOrigin = OriginPart(BuiltinAddress(eAddress));
    if (!strOrigin.IsEmpty()) sources.push_back(strOrigin);
  }
  struct STarget {
    CDuiString strHost;
    bool bSubdomains;
  };
  std::vector<STarget> targets;
  const CDuiString strSuffix = SiteDomainSuffix();
  if (!strSuffix.IsEmpty()) targets.push_back({strSuffix, !IsAddressLiteral(strSuffix)});
  for (EBuiltinAddress eAddress :
       {EBuiltinAddress::TokenService, EBuiltinAddress::Heartbeat, EBuiltinAddress::OfficialSite,
        EBuiltinAddress::CustomerService, EBuiltinAddress::Forum, EBuiltinAddress::Payment,
        EBuiltinAddress::LoginPage, EBuiltinAddress::PlayEntryPrefix}) {
    const CDuiString strHost = UrlHost(BuiltinAddress(eAddress));
    if (!strHost.IsEmpty() && !IsHostInDomain(strHost, strSuffix)) targets.push_back({strHost, false});
  }

  int nAdded = 0;
  for (const CDuiString& strSource : sources)
    for (const STarget& target : targets)
      for (const char* pszProtocol : {"http", "https"})
        if (CefAddCrossOriginWhitelistEntry(CefString(strSource.GetData()), CefString(pszProtocol),
                                            CefString(target.strHost.GetData()), target.bSubdomains))
          ++nAdded;
  return nAdded;
}
