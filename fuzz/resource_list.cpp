// The skin's resource list (res.xml) with any bytes as its text, read from an archive as
// start-up reads it.
#include <zlib.h>

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "kit/UIManager.h"
#include "kit/UIResourceManager.h"

namespace {

// Appends the low nBytes of value, least significant byte first, as zip fields require: 0x04034b50
// over 4 bytes becomes 50 4B 03 04. Higher bytes are dropped.
void Put(std::string& s, uint32_t value, int nBytes) {
  for (int i = 0; i < nBytes; ++i) s.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One stored entry: local header, data, central directory, end record.
std::string MakeStoredZip(const std::string& name, std::string_view data) {
  // The reader checks the CRC, so it is computed from the real data; otherwise arbitrary input
  // would be refused before reaching the list parser.
  const uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  const uint32_t nData = static_cast<uint32_t>(data.size());
  const uint32_t nName = static_cast<uint32_t>(name.size());
  std::string zip;
  Put(zip, 0x04034b50, 4);
  Put(zip, 20, 2), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 0, 2);
  // A stored entry is not compressed, so both size fields hold nData.
  Put(zip, crc, 4), Put(zip, nData, 4), Put(zip, nData, 4), Put(zip, nName, 2), Put(zip, 0, 2);
  zip += name;
  zip.append(data);
  // Offset of the central directory: 30 header bytes plus name and data, so 137 for "res.xml" with
  // 100 bytes.
  const uint32_t nCentral = static_cast<uint32_t>(zip.size());
  Put(zip, 0x02014b50, 4);
  Put(zip, 20, 2), Put(zip, 20, 2), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 0, 2);
  Put(zip, crc, 4), Put(zip, nData, 4), Put(zip, nData, 4), Put(zip, nName, 2);
  // The final zero is the local header's offset: the only entry starts the archive.
  Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 0, 4), Put(zip, 0, 4);
  zip += name;
  // Must be taken before the end record is appended; 46 + 7 = 53 for "res.xml".
  const uint32_t nCentralSize = static_cast<uint32_t>(zip.size()) - nCentral;
  Put(zip, 0x06054b50, 4);
  Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, 1, 2), Put(zip, 1, 2);
  Put(zip, nCentralSize, 4), Put(zip, nCentral, 4), Put(zip, 0, 2);
  return zip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace DuiLib;
  if (size > 8u * 1024u * 1024u) return 0;  // tools/fuzz.sh: own_limit
  const std::string zip = MakeStoredZip("res.xml", fuzz::Bytes(data, size));
  // The wrapper is well formed whatever the input, so a refusal here is a failure.
  FUZZ_CHECK(CPaintManagerUI::SetResourceZip(zip.data(), static_cast<unsigned int>(zip.size())));
  CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);
  CResourceManager* pResources = CResourceManager::GetInstance();
  // Loading may fail on malformed text; only agreement with IsLoaded is required.
  const bool bLoaded = pResources->LoadResource();
  FUZZ_CHECK(bLoaded == pResources->IsLoaded());
  // The ids every skin has stay usable whatever the list said.
  FUZZ_CHECK(pResources->GetXmlPath(L"XML_LOGIN") != nullptr);
  // The fuzzer runs many inputs in one process, so shared state is dropped before the next.
  CResourceManager::Release();
  CPaintManagerUI::Term();
  return 0;
}
