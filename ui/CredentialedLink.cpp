#include "ui/CredentialedLink.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/QueryValue.h"
#include "app/TextConv.h"
#include "app/UrlHost.h"
#include "ui/DesktopUrl.h"

using DuiLib::CDuiString;

namespace {

// The fixed size of the payment target's 8-bit form and of its encoded form, terminators
// included.
constexpr int kLinkBufferSize = 10240;

// The percent-encoded target, or empty when its 8-bit or encoded form does not fit the
// buffers: a payment address cut short can still be a valid address, with another amount or
// another order in it, so a target too long is refused instead of cut.
CDuiString EncodeTarget(LPCTSTR pszTarget) {
  const std::string strAnsi = WideToAnsi(pszTarget);
  if (strAnsi.size() + 1 > static_cast<size_t>(kLinkBufferSize)) return CDuiString();

  std::vector<char> in(kLinkBufferSize, '\0');
  std::memcpy(in.data(), strAnsi.c_str(), strAnsi.size() + 1);
  std::vector<char> out(kLinkBufferSize, '\0');
  CClientContext::UrlEncode(in.data(), kLinkBufferSize, out.data(), kLinkBufferSize);

  // The encoder stops quietly where the buffer ends; encoding again with room for every byte
  // escaped tells a whole result from a cut one.
  const int nRoomForAll = static_cast<int>(strAnsi.size()) * 3 + 8;
  std::vector<char> whole(static_cast<size_t>(nRoomForAll), '\0');
  CClientContext::UrlEncode(in.data(), kLinkBufferSize, whole.data(), nRoomForAll);
  if (std::strcmp(out.data(), whole.data()) != 0) return CDuiString();
  return AnsiToWide(out.data());
}

}  // namespace

CDuiString BuildCredentialedLink(const CClientContext& context, LPCTSTR pszTarget,
                                 bool bEncodeTarget) {
  const CDuiString strTarget(pszTarget);
  const CDuiString strToken = context.GetToken();
  if (strToken.IsEmpty()) return strTarget;

  CDuiString strGoUrl = strTarget;
  if (bEncodeTarget) {
    strGoUrl = EncodeTarget(strTarget);
    if (strGoUrl.IsEmpty() && !strTarget.IsEmpty()) return CDuiString();
  }
  const CDuiString strTokenUrl = context.GetTokenUrl();
  // A token or uid holding "&" or "=" would otherwise add fields of its own to the link.
  const CDuiString strUid = EncodeQueryValue(context.GetUid());
  const CDuiString strTokenValue = EncodeQueryValue(strToken);
  CDuiString strLink;
  strLink.Format(L"%s?uid=%s&token=%s&gourl=%s", strTokenUrl.GetData(), strUid.GetData(),
                 strTokenValue.GetData(), strGoUrl.GetData());
  return strLink;
}

bool OpenCredentialedLink(const CClientContext& context, LPCTSTR pszTarget, bool bEncodeTarget) {
  // The targets are the context's addresses, and the payment address can come from a page:
  // the desktop gets the link only as a web address, like every other page-chosen address.
  const CDuiString strLink = BuildCredentialedLink(context, pszTarget, bEncodeTarget);
  return OpenWebUrl(strLink);
}

CDuiString BuildPopupLink(const CClientContext& context, LPCTSTR pszTarget, LPCTSTR pszDomainSuffix) {
  if (!IsHostInDomain(UrlHost(pszTarget), pszDomainSuffix)) return CDuiString(pszTarget);
  return BuildCredentialedLink(context, pszTarget, true);
}
