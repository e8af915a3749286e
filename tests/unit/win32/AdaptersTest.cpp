#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "win32/iphlpapi.h"
#include "win32/kernel.h"

namespace {

namespace fs = std::filesystem;

struct SInterface {
  std::string strName;
  DWORD dwIndex;
  std::vector<BYTE> address;
  bool bEthernet;
};

std::string ReadLine(const fs::path& path) {
  std::ifstream in(path);
  std::string strLine;
  std::getline(in, strLine);
  return strLine;
}

// What the kernel's sysfs says about the interfaces, loopback left out, by interface index.
std::vector<SInterface> InterfacesFromSys() {
  std::vector<SInterface> interfaces;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("/sys/class/net", error)) {
    const fs::path& dir = entry.path();
    unsigned long nFlags = std::strtoul(ReadLine(dir / "flags").c_str(), nullptr, 16);
    if (nFlags & 0x8) continue;  // IFF_LOOPBACK
    SInterface iface;
    iface.strName = dir.filename().string();
    iface.dwIndex = static_cast<DWORD>(std::stoul(ReadLine(dir / "ifindex")));
    iface.bEthernet = ReadLine(dir / "type") == "1";  // ARPHRD_ETHER
    size_t nLength = std::stoul(ReadLine(dir / "addr_len"));
    std::string strHex = ReadLine(dir / "address");  // "02:fc:00:00:00:01"
    for (size_t i = 0; i < nLength && i < MAX_ADAPTER_ADDRESS_LENGTH; ++i)
      iface.address.push_back(static_cast<BYTE>(std::stoul(strHex.substr(i * 3, 2), nullptr, 16)));
    interfaces.push_back(iface);
  }
  std::sort(interfaces.begin(), interfaces.end(),
            [](const SInterface& a, const SInterface& b) { return a.dwIndex < b.dwIndex; });
  return interfaces;
}

TEST(Adapters, ListMatchesTheKernelsInterfaces) {
  std::vector<SInterface> expected = InterfacesFromSys();
  ULONG nSize = 0;
  ULONG nResult = GetAdaptersInfo(nullptr, &nSize);
  if (expected.empty()) {
    EXPECT_EQ(nResult, static_cast<ULONG>(ERROR_NO_DATA));
    GTEST_SKIP() << "no interface besides the loopback";
  }
  ASSERT_EQ(nResult, static_cast<ULONG>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(nSize, expected.size() * sizeof(IP_ADAPTER_INFO));

  std::unique_ptr<BYTE[]> buffer(new BYTE[nSize]);
  auto* pList = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.get());
  ASSERT_EQ(GetAdaptersInfo(pList, &nSize), static_cast<ULONG>(ERROR_SUCCESS));

  size_t i = 0;
  for (const IP_ADAPTER_INFO* p = pList; p; p = p->Next, ++i) {
    ASSERT_LT(i, expected.size()) << "more adapters than interfaces";
    const SInterface& e = expected[i];
    // Laid out in the caller's buffer, nothing pointing elsewhere.
    EXPECT_EQ(p, pList + i);
    EXPECT_EQ(p->AdapterName, e.strName);
    EXPECT_EQ(p->Description, e.strName);
    EXPECT_EQ(p->Index, e.dwIndex);
    EXPECT_EQ(p->Type, e.bEthernet ? static_cast<UINT>(MIB_IF_TYPE_ETHERNET)
                                   : static_cast<UINT>(MIB_IF_TYPE_OTHER));
    ASSERT_EQ(p->AddressLength, e.address.size()) << e.strName;
    EXPECT_TRUE(std::equal(e.address.begin(), e.address.end(), p->Address)) << e.strName;
  }
  EXPECT_EQ(i, expected.size());
}

TEST(Adapters, SizeProtocol) {
  EXPECT_EQ(GetAdaptersInfo(nullptr, nullptr), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  ULONG nNeeded = 0;
  if (GetAdaptersInfo(nullptr, &nNeeded) == ERROR_NO_DATA) GTEST_SKIP() << "no adapters";
  ASSERT_GE(nNeeded, sizeof(IP_ADAPTER_INFO));

  // One byte short: nothing written past the buffer, the needed size reported again.
  std::vector<BYTE> buffer(nNeeded + 16, 0x5A);
  ULONG nSize = nNeeded - 1;
  EXPECT_EQ(GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &nSize),
            static_cast<ULONG>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(nSize, nNeeded);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](BYTE b) { return b == 0x5A; }));

  // Exactly enough: written up to the size and no further.
  nSize = nNeeded;
  EXPECT_EQ(GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &nSize),
            static_cast<ULONG>(ERROR_SUCCESS));
  EXPECT_TRUE(
      std::all_of(buffer.begin() + nNeeded, buffer.end(), [](BYTE b) { return b == 0x5A; }));
}

}  // namespace
