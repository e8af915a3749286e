// The skin archive reader over any bytes: the central directory, every entry's name and
// every entry's contents (stored or deflated, CRC checked).
#include <climits>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "kit/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT_MAX) return 0;
  DuiLib::CZipArchive zip;
  if (!zip.Open(data, static_cast<unsigned int>(size))) {
    FUZZ_CHECK(zip.GetEntryCount() == 0);
    return 0;
  }
  for (int i = 0; i < zip.GetEntryCount(); ++i) {
    const std::string name = zip.GetEntryName(i);
    // Every listed entry can be found by its own name (the first of equal names wins).
    if (name.find('\0') == std::string::npos) FUZZ_CHECK(zip.Find(name.c_str()) >= 0);
    std::vector<BYTE> out;
    if (zip.Extract(i, out)) {
      FUZZ_CHECK(out.size() <= DuiLib::CZipArchive::kMaxEntrySize);
    } else {
      FUZZ_CHECK(out.empty());
    }
  }
  FUZZ_CHECK(zip.GetEntryName(zip.GetEntryCount()).empty());
  return 0;
}
