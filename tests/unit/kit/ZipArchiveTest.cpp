#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "kit/ZipArchive.h"
#include "support/CaseName.h"

using DuiLib::CZipArchive;
using kittest::MakeZip;
using kittest::Put16;
using kittest::Put32;
using kittest::ZipEntry;
using kittest::ZipLayout;

namespace {

std::string Repeated(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

std::string AsString(const std::vector<BYTE>& v) { return std::string(v.begin(), v.end()); }

const std::vector<ZipEntry>& SampleEntries() {
  static const std::vector<ZipEntry> entries = {
      {"res.xml", "<Res />", false},
      {"imgs/Btn.png", Repeated("pixels of a button ", 200), true},
      {"empty.txt", "", false},
  };
  return entries;
}

bool OpenAndRead(const std::string& zip, const char* name, std::string& out) {
  CZipArchive archive;
  if (!archive.Open(zip.data(), static_cast<unsigned int>(zip.size()))) return false;
  std::vector<BYTE> data;
  const int index = archive.Find(name);
  if (index < 0 || !archive.Extract(index, data)) return false;
  out = AsString(data);
  return true;
}

}  // namespace

TEST(ZipArchive, StoredDeflatedAndEmptyEntriesReadBackExactly) {
  const std::string zip = MakeZip(SampleEntries());
  CZipArchive archive;
  ASSERT_TRUE(archive.Open(zip.data(), static_cast<unsigned int>(zip.size())));
  EXPECT_EQ(archive.GetEntryCount(), 3);
  for (const ZipEntry& e : SampleEntries()) {
    std::vector<BYTE> data;
    ASSERT_TRUE(archive.Extract(archive.Find(e.name.c_str()), data)) << e.name;
    EXPECT_EQ(AsString(data), e.data) << e.name;
  }
}

TEST(ZipArchive, LookupIgnoresCaseBackslashesAndLeadingSlash) {
  const std::string zip = MakeZip(SampleEntries());
  CZipArchive archive;
  ASSERT_TRUE(archive.Open(zip.data(), static_cast<unsigned int>(zip.size())));
  const int index = archive.Find("imgs/Btn.png");
  ASSERT_GE(index, 0);
  for (const wchar_t* name : {L"IMGS/btn.PNG", L"imgs\\btn.png", L"/imgs/btn.png", L"./imgs/btn.png"}) {
    EXPECT_EQ(archive.Find(name), index) << name;
  }
  EXPECT_EQ(archive.Find(L"imgs/btn"), -1);
  EXPECT_EQ(archive.Find(L"btn.png"), -1);
  EXPECT_EQ(archive.Find(L""), -1);
  std::vector<BYTE> data = {1, 2, 3};
  EXPECT_FALSE(archive.Extract(L"missing.png", data));
  EXPECT_TRUE(data.empty());
}

TEST(ZipArchive, BuffersThatHoldNoArchiveDoNotOpen) {
  CZipArchive archive;
  EXPECT_FALSE(archive.Open(nullptr, 100));
  const std::string text = "this is plainly not a zip archive, just some words of text.";
  EXPECT_FALSE(archive.Open(text.data(), static_cast<unsigned int>(text.size())));
  EXPECT_FALSE(archive.IsOpen());
  EXPECT_EQ(archive.Find("res.xml"), -1);
}

// Each case damages one field of the button entry; the entry must then read as missing while
// the others stay readable.
struct Damage {
  const char* what;
  std::function<void(std::string&, const ZipLayout&)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

class ZipArchiveDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(ZipArchiveDamage, DamagedEntryReadsAsMissingAndOthersStayReadable) {
  std::vector<ZipLayout> layout;
  std::string zip = MakeZip(SampleEntries(), &layout);
  GetParam().apply(zip, layout[1]);
  std::string out;
  EXPECT_FALSE(OpenAndRead(zip, "imgs/Btn.png", out)) << GetParam().what;
  ASSERT_TRUE(OpenAndRead(zip, "res.xml", out)) << GetParam().what;
  EXPECT_EQ(out, "<Res />");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ZipArchiveDamage,
    ::testing::Values(
        Damage{"bad crc",
               [](std::string& z, const ZipLayout& l) { Put32(z, l.centralHeader + 16, 0x12345678); }},
        Damage{"flipped data byte", [](std::string& z, const ZipLayout& l) { z[l.dataOffset + 5] ^= 0x55; }},
        Damage{"local offset past the buffer",
               [](std::string& z, const ZipLayout& l) { Put32(z, l.centralHeader + 42, 0x7FFFFFF0); }},
        Damage{"local offset onto another record",
               [](std::string& z, const ZipLayout& l) { Put32(z, l.centralHeader + 42, 3); }},
        Damage{"compressed size past the buffer",
               [](std::string& z, const ZipLayout& l) { Put32(z, l.centralHeader + 20, 0xFFFFFF00); }},
        Damage{"huge claimed size",
               [](std::string& z, const ZipLayout& l) { Put32(z, l.centralHeader + 24, 0xFFFFFFFF); }},
        Damage{"claimed size one short",
               [](std::string& z, const ZipLayout& l) { Put32(z, l.centralHeader + 24, 200 * 19 - 1); }},
        Damage{"claimed size one long",
               [](std::string& z, const ZipLayout& l) { Put32(z, l.centralHeader + 24, 200 * 19 + 1); }},
        Damage{"local name length past the buffer",
               [](std::string& z, const ZipLayout& l) { Put16(z, l.localHeader + 26, 0xFFFF); }},
        Damage{"encrypted", [](std::string& z, const ZipLayout& l) { Put16(z, l.centralHeader + 8, 1); }},
        Damage{"unknown method",
               [](std::string& z, const ZipLayout& l) { Put16(z, l.centralHeader + 10, 12); }},
        Damage{"local signature", [](std::string& z, const ZipLayout& l) { z[l.localHeader] = 'X'; }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return CaseName(info.param.what); });

TEST(ZipArchive, StoredEntryWhoseSizesDisagreeIsRefused) {
  std::vector<ZipLayout> layout;
  std::string zip = MakeZip(SampleEntries(), &layout);
  Put32(zip, layout[0].centralHeader + 24, 3);  // stored: 7 bytes held, 3 claimed
  std::string out;
  EXPECT_FALSE(OpenAndRead(zip, "res.xml", out));
}

TEST(ZipArchive, DirectoryPointingOutsideTheBufferDoesNotOpen) {
  std::string zip = MakeZip(SampleEntries());
  const size_t end = zip.size() - 22;
  Put32(zip, end + 16, static_cast<uint32_t>(zip.size()));  // directory offset
  CZipArchive archive;
  EXPECT_FALSE(archive.Open(zip.data(), static_cast<unsigned int>(zip.size())));
}

// Every prefix of an archive, and every single-byte change to it, must be handled without
// reading outside the buffer (the sanitizer build checks that) and must never yield data
// other than the entry's own.
TEST(ZipArchive, EveryTruncationAndByteFlipIsSafe) {
  const std::string zip = MakeZip(SampleEntries());
  const std::string expected = SampleEntries()[1].data;
  for (size_t n = 0; n < zip.size(); ++n) {
    const std::string cut = zip.substr(0, n);
    std::string out;
    if (OpenAndRead(cut, "imgs/btn.png", out)) {
      EXPECT_EQ(out, expected) << "cut at " << n;
    }
  }
  for (size_t i = 0; i < zip.size(); ++i) {
    std::string flipped = zip;
    flipped[i] = static_cast<char>(flipped[i] ^ 0xA5);
    for (const ZipEntry& e : SampleEntries()) {
      std::string out;
      if (OpenAndRead(flipped, e.name.c_str(), out)) {
        EXPECT_EQ(out, e.data) << "flip at " << i;
      }
    }
  }
}

TEST(ZipArchive, TheSkinArchiveHoldsEveryLayout) {
  const std::string& zip = kittest::SkinZip();
  CZipArchive archive;
  ASSERT_TRUE(archive.Open(zip.data(), static_cast<unsigned int>(zip.size())));
  for (const wchar_t* name :
       {L"res.xml", L"login.xml", L"main.xml", L"msg.xml", L"browser.xml", L"imgs/main1.png"}) {
    std::vector<BYTE> data;
    EXPECT_TRUE(archive.Extract(name, data)) << name;
    EXPECT_FALSE(data.empty()) << name;
  }
}
