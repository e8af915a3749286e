// The adapter list over getifaddrs: one entry per link-layer (AF_PACKET) interface.
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "win32/iphlpapi.h"
#include "win32/kernel.h"

namespace {

// Copies a name, cut to fit and always terminated.
template <size_t N>
void CopyName(char (&szTarget)[N], const char* pszSource) {
  size_t nLength = std::min(std::strlen(pszSource), N - 1);
  std::memcpy(szTarget, pszSource, nLength);
  szTarget[nLength] = '\0';
}

// The interfaces in the order getifaddrs gives them (the kernel's, by interface index), the
// loopback left out: it has no hardware address and Windows does not list it either.
std::vector<IP_ADAPTER_INFO> CollectAdapters(bool* pFailed) {
  std::vector<IP_ADAPTER_INFO> adapters;
  ifaddrs* pList = nullptr;
  if (getifaddrs(&pList) != 0) {
    *pFailed = true;
    return adapters;
  }
  *pFailed = false;
  for (const ifaddrs* p = pList; p; p = p->ifa_next) {
    if (!p->ifa_addr || p->ifa_addr->sa_family != AF_PACKET || !p->ifa_name) continue;
    if (p->ifa_flags & IFF_LOOPBACK) continue;
    const auto* pLink = reinterpret_cast<const sockaddr_ll*>(p->ifa_addr);
    DWORD dwIndex = static_cast<DWORD>(pLink->sll_ifindex);
    // One entry per interface, should the list ever name one twice.
    bool bSeen = std::any_of(adapters.begin(), adapters.end(),
                             [&](const IP_ADAPTER_INFO& a) { return a.Index == dwIndex; });
    if (bSeen) continue;

    IP_ADAPTER_INFO info{};
    CopyName(info.AdapterName, p->ifa_name);
    CopyName(info.Description, p->ifa_name);
    // Point-to-point devices (tun) have no hardware address at all: length 0.
    info.AddressLength = std::min<UINT>(pLink->sll_halen, MAX_ADAPTER_ADDRESS_LENGTH);
    std::memcpy(info.Address, pLink->sll_addr, info.AddressLength);
    info.Index = dwIndex;
    info.ComboIndex = dwIndex;
    info.Type = pLink->sll_hatype == ARPHRD_ETHER ? MIB_IF_TYPE_ETHERNET : MIB_IF_TYPE_OTHER;
    adapters.push_back(info);
  }
  freeifaddrs(pList);
  return adapters;
}

}  // namespace

ULONG GetAdaptersInfo(PIP_ADAPTER_INFO pAdapterInfo, PULONG pOutBufLen) {
  if (!pOutBufLen) return ERROR_INVALID_PARAMETER;
  bool bFailed = false;
  std::vector<IP_ADAPTER_INFO> adapters = CollectAdapters(&bFailed);
  if (bFailed) return ERROR_NOT_ENOUGH_MEMORY;
  if (adapters.empty()) return ERROR_NO_DATA;

  ULONG nNeeded = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
  if (!pAdapterInfo || *pOutBufLen < nNeeded) {
    *pOutBufLen = nNeeded;
    return ERROR_BUFFER_OVERFLOW;
  }
  // Laid out one after another in the caller's buffer, so freeing the buffer frees the list.
  for (size_t i = 0; i < adapters.size(); ++i) {
    adapters[i].Next = i + 1 < adapters.size() ? &pAdapterInfo[i + 1] : nullptr;
    pAdapterInfo[i] = adapters[i];
  }
  return ERROR_SUCCESS;
}
