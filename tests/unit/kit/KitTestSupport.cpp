#include "KitTestSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "kit/UIManager.h"
#include "kit/UIResourceManager.h"
#include "support/WideText.h"

namespace kittest {

namespace {

void Append16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}

void Append32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string RawDeflate(const std::string& data) {
  z_stream zs;
  std::memset(&zs, 0, sizeof(zs));
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, data.size()) + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

void CollectFiles(const std::string& root, const std::string& rel, std::vector<ZipEntry>& out) {
  DIR* pDir = opendir((root + rel).c_str());
  if (pDir == nullptr) return;
  while (dirent* e = readdir(pDir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = rel + name;
    struct stat st;
    if (stat((root + path).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      CollectFiles(root, path + "/", out);
    } else {
      out.push_back({path, ReadFile(root + path), true});
    }
  }
  closedir(pDir);
}

uint8_t Mul(unsigned a, unsigned b) {
  const unsigned t = a * b + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

uint32_t Be32(const std::string& s, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3]));
}

}  // namespace

std::string MakeZip(const std::vector<ZipEntry>& entries, std::vector<ZipLayout>* pLayout) {
  std::string zip;
  std::string central;
  std::vector<ZipLayout> layout;
  for (const ZipEntry& e : entries) {
    const std::string payload = e.deflate ? RawDeflate(e.data) : e.data;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
    ZipLayout l;
    l.localHeader = zip.size();
    Append32(zip, 0x04034b50);
    Append16(zip, 20);
    Append16(zip, 0);
    Append16(zip, e.deflate ? 8 : 0);
    Append32(zip, 0);  // time and date
    Append32(zip, crc);
    Append32(zip, static_cast<uint32_t>(payload.size()));
    Append32(zip, static_cast<uint32_t>(e.data.size()));
    Append16(zip, static_cast<uint16_t>(e.name.size()));
    Append16(zip, 0);
    zip += e.name;
    l.dataOffset = zip.size();
    l.dataSize = payload.size();
    zip += payload;

    std::string c;
    Append32(c, 0x02014b50);
    Append16(c, 20);
    Append16(c, 20);
    Append16(c, 0);
    Append16(c, e.deflate ? 8 : 0);
    Append32(c, 0);
    Append32(c, crc);
    Append32(c, static_cast<uint32_t>(payload.size()));
    Append32(c, static_cast<uint32_t>(e.data.size()));
    Append16(c, static_cast<uint16_t>(e.name.size()));
    Append16(c, 0);
    Append16(c, 0);
    Append16(c, 0);
    Append16(c, 0);
    Append32(c, 0);
    Append32(c, static_cast<uint32_t>(l.localHeader));
    c += e.name;
    l.centralHeader = central.size();  // made absolute below
    central += c;
    layout.push_back(l);
  }
  const size_t centralOffset = zip.size();
  for (ZipLayout& l : layout) l.centralHeader += centralOffset;
  zip += central;
  Append32(zip, 0x06054b50);
  Append16(zip, 0);
  Append16(zip, 0);
  Append16(zip, static_cast<uint16_t>(entries.size()));
  Append16(zip, static_cast<uint16_t>(entries.size()));
  Append32(zip, static_cast<uint32_t>(central.size()));
  Append32(zip, static_cast<uint32_t>(centralOffset));
  Append16(zip, 0);
  if (pLayout != nullptr) *pLayout = layout;
  return zip;
}

void Put16(std::string& s, size_t offset, uint16_t value) {
  s[offset] = static_cast<char>(value & 0xFF);
  s[offset + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& s, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) s[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string SkinFolder() {
  std::string here = __FILE__;
  here = here.substr(0, here.rfind('/'));
  return here + "/../../../ui/skin/";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::string& SkinZip() {
  static const std::string zip = [] {
    std::vector<ZipEntry> entries;
    CollectFiles(SkinFolder(), "", entries);
    return MakeZip(entries);
  }();
  return zip;
}

bool DecodePng(const std::string& bytes, Rgba& image) {
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  size_t pos = 8;
  std::string idat;
  int depth = 0, colorType = 0, interlace = 0;
  while (pos + 8 <= bytes.size()) {
    const uint32_t len = Be32(bytes, pos);
    const std::string type = bytes.substr(pos + 4, 4);
    if (pos + 12 + len > bytes.size()) return false;
    if (type == "IHDR") {
      image.width = static_cast<int>(Be32(bytes, pos + 8));
      image.height = static_cast<int>(Be32(bytes, pos + 12));
      depth = static_cast<uint8_t>(bytes[pos + 16]);
      colorType = static_cast<uint8_t>(bytes[pos + 17]);
      interlace = static_cast<uint8_t>(bytes[pos + 20]);
    } else if (type == "IDAT") {
      idat += bytes.substr(pos + 8, len);
    }
    pos += 12 + len;
  }
  if (depth != 8 || colorType != 6 || interlace != 0) return false;
  const size_t rowBytes = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> raw((rowBytes + 1) * image.height);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
      rawSize != raw.size()) {
    return false;
  }
  image.pixels.assign(rowBytes * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t filter = raw[y * (rowBytes + 1)];
    const uint8_t* in = &raw[y * (rowBytes + 1) + 1];
    uint8_t* out = &image.pixels[y * rowBytes];
    const uint8_t* up = y > 0 ? &image.pixels[(y - 1) * rowBytes] : nullptr;
    for (size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= 4 ? out[i - 4] : 0;
      const int b = up ? up[i] : 0;
      const int c = (up && i >= 4) ? up[i - 4] : 0;
      int v = in[i];
      switch (filter) {
        case 1:
          v += a;
          break;
        case 2:
          v += b;
          break;
        case 3:
          v += (a + b) / 2;
          break;
        case 4:
          v += Paeth(a, b, c);
          break;
        default:
          break;
      }
      out[i] = static_cast<uint8_t>(v);
    }
  }
  return true;
}

uint32_t Canvas::At(int x, int y) const {
  const uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
  return (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

uint32_t Premultiply(const Rgba& image, int x, int y) {
  const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
  const unsigned a = p[3];
  return (a << 24) | (static_cast<uint32_t>(Mul(p[0], a)) << 16) |
         (static_cast<uint32_t>(Mul(p[1], a)) << 8) | Mul(p[2], a);
}

uint32_t Over(uint32_t src, uint32_t dst) {
  const unsigned inv = 255 - (src >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const unsigned v = ((src >> shift) & 0xFF) + Mul((dst >> shift) & 0xFF, inv);
    out |= static_cast<uint32_t>(v > 255 ? 255 : v) << shift;
  }
  return out;
}

int ChannelDistance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    if (d > most) most = d;
  }
  return most;
}

void KitResourceTest::TearDown() {
  DuiLib::CPaintManagerUI::SetResourceType(DuiLib::UILIB_FILE);
  DuiLib::CPaintManagerUI::SetResourcePath(L"");
  DuiLib::CPaintManagerUI::Term();
  DuiLib::CResourceManager::Release();
}

void KitResourceTest::UseSkinZip() {
  const std::string& zip = SkinZip();
  ASSERT_TRUE(DuiLib::CPaintManagerUI::SetResourceZip(zip.data(), static_cast<unsigned int>(zip.size())));
  DuiLib::CPaintManagerUI::SetResourceType(DuiLib::UILIB_ZIPRESOURCE);
}

}  // namespace kittest

namespace kittest {

void KitResourceTest::SetUpSkin() {
  const std::string folder = SkinFolder();
  DuiLib::CPaintManagerUI::SetResourcePath(testtext::Wide(folder).c_str());
  DuiLib::CPaintManagerUI::SetResourceType(DuiLib::UILIB_FILE);
}

}  // namespace kittest
