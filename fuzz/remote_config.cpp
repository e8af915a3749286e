// The remote configuration document: any body the service might send. An address is only
// ever replaced by an absolute http(s) address without blanks or control characters that names
// a host, and the token service and the heartbeat only by one of the game's domain.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/BuiltinAddresses.h"
#include "app/ClientContext.h"
#include "app/UrlHost.h"

namespace {

using DuiLib::CDuiString;

bool IsTaken(const CDuiString& strBefore, const CDuiString& strAfter) {
  if (strAfter == strBefore.GetData()) return true;
  const CDuiString strScheme = strAfter.Left(8);
  if (strScheme.Left(7).CompareNoCase(L"http://") != 0 && strScheme.CompareNoCase(L"https://") != 0)
    return false;
  for (int i = 0; i < strAfter.GetLength(); ++i) {
    if (strAfter[i] <= 0x20) return false;
  }
  return !UrlHost(strAfter).IsEmpty();
}

bool StaysInTheDomain(const CDuiString& strBefore, const CDuiString& strAfter) {
  return strAfter == strBefore.GetData() || IsHostInDomain(UrlHost(strAfter), SiteDomainSuffix());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CClientContext context;
  CGuardedString CClientContext::*const fields[] = {
      &CClientContext::m_strHomeUrl,  &CClientContext::m_strServiceUrl, &CClientContext::m_strForumUrl,
      &CClientContext::m_strPayUrl,   &CClientContext::m_strTokenUrl,   &CClientContext::m_strHeartbeatUrl};
  CDuiString before[6];
  for (int i = 0; i < 6; ++i) before[i] = (context.*fields[i]).Get();
  context.ApplyRemoteConfig(std::string(reinterpret_cast<const char*>(data), size));
  for (int i = 0; i < 6; ++i) FUZZ_CHECK(IsTaken(before[i], (context.*fields[i]).Get()));
  // The last two are the token service and the heartbeat.
  for (int i = 4; i < 6; ++i) FUZZ_CHECK(StaysInTheDomain(before[i], (context.*fields[i]).Get()));
  return 0;
}
