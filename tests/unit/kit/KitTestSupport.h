// Helpers of the kit's tests: zip archives built in memory (with ways to damage them), the
// skin folder as such an archive, an independent PNG decoder to compare rendered pixels
// against, and a fixture that puts the process-wide resource settings back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kittest {

struct ZipEntry {
  std::string name;
  std::string data;
  bool deflate = true;
};

// Byte offsets of one entry's records inside the archive MakeZip built, so a test can damage
// a chosen field.
struct ZipLayout {
  size_t localHeader = 0;
  size_t centralHeader = 0;
  size_t dataOffset = 0;
  size_t dataSize = 0;
};

std::string MakeZip(const std::vector<ZipEntry>& entries, std::vector<ZipLayout>* pLayout = nullptr);
void Put16(std::string& s, size_t offset, uint16_t value);
void Put32(std::string& s, size_t offset, uint32_t value);

// Folder of the real skins, with a trailing "/".
std::string SkinFolder();
std::string ReadFile(const std::string& path);
// Every file under the skin folder, names relative to it.
const std::string& SkinZip();

// 8-bit RGBA PNGs (what the skin images are); false for anything else.
struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // r, g, b, a per pixel
};
bool DecodePng(const std::string& bytes, Rgba& image);

// A rendered buffer: premultiplied BGRA, as CPaintManagerUI::RenderTo writes it.
struct Canvas {
  int width;
  int height;
  std::vector<uint8_t> bytes;
  Canvas(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 4, 0) {}
  int stride() const { return width * 4; }
  // 0xAARRGGBB, premultiplied.
  uint32_t At(int x, int y) const;
};

// Premultiplied 0xAARRGGBB of an RGBA pixel, rounded as cairo rounds.
uint32_t Premultiply(const Rgba& image, int x, int y);
// src OVER dst on premultiplied colours.
uint32_t Over(uint32_t src, uint32_t dst);
// Largest difference of any channel.
int ChannelDistance(uint32_t a, uint32_t b);

// Resets the resource type, path and archive, and the shared fonts, after each test.
class KitResourceTest : public ::testing::Test {
 protected:
  void TearDown() override;
  // Makes the skin archive the memory zip resource.
  void UseSkinZip();
  // The real skin folder as plain files (resource type 1).
  void SetUpSkin();
};

}  // namespace kittest
