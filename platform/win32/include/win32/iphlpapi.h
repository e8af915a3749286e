// The adapter list (iphlpapi subset) over getifaddrs: AF_PACKET entries in interface order,
// the loopback interface left out.
#pragma once

#include "win32/types.h"

#define MAX_ADAPTER_NAME_LENGTH 256
#define MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define MAX_ADAPTER_ADDRESS_LENGTH 8
#define MIB_IF_TYPE_OTHER 1
#define MIB_IF_TYPE_ETHERNET 6

struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next;
  DWORD ComboIndex;
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
  char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
  UINT AddressLength;
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
  DWORD Index;
  UINT Type;
};
typedef IP_ADAPTER_INFO* PIP_ADAPTER_INFO;

// Fills the caller's buffer with a linked list of adapters. ERROR_BUFFER_OVERFLOW, with the
// size needed in *pOutBufLen, when the buffer is missing or too small; ERROR_NO_DATA when
// there is no adapter; ERROR_SUCCESS otherwise.
ULONG GetAdaptersInfo(PIP_ADAPTER_INFO pAdapterInfo, PULONG pOutBufLen);
