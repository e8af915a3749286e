#include "app/Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr int8_t kNotInAlphabet = -1;

// Character to six-bit value, built from the alphabet itself so the two directions agree.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = kNotInAlphabet;
  for (int i = 0; i < 64; ++i) {
    table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
  }
  return table;
}

constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

// Twelve bits to their two characters: half the lookups of going a character at a time.
constexpr std::array<std::array<char, 2>, 4096> MakePairTable() {
  std::array<std::array<char, 2>, 4096> table{};
  for (int i = 0; i < 4096; ++i) table[i] = {kBase64Alphabet[i >> 6], kBase64Alphabet[i & 63]};
  return table;
}

constexpr std::array<std::array<char, 2>, 4096> kPairs = MakePairTable();

}  // namespace

std::string Base64Encode(const unsigned char* data, size_t length) {
  std::string out;
  if (!data || length == 0) return out;
  out.resize((length + 2) / 3 * 4);
  char* p = out.data();
  size_t i = 0;
  for (; i + 3 <= length; i += 3, p += 4) {
    uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    std::memcpy(p, kPairs[v >> 12].data(), 2);
    std::memcpy(p + 2, kPairs[v & 0xfff].data(), 2);
  }
  const size_t rest = length - i;
  if (rest) {
    uint32_t v = uint32_t{data[i]} << 16;
    if (rest == 2) v |= uint32_t{data[i + 1]} << 8;
    *p++ = kBase64Alphabet[v >> 18];
    *p++ = kBase64Alphabet[(v >> 12) & 0x3f];
    *p++ = rest == 2 ? kBase64Alphabet[(v >> 6) & 0x3f] : '=';
    *p++ = '=';
  }
  return out;
}

std::string Base64Decode(const std::string& text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  uint32_t acc = 0;
  int count = 0;
  for (char ch : text) {
    // '=' is outside the alphabet too, so the one test covers both ways decoding ends.
    int8_t v = kDecode[static_cast<unsigned char>(ch)];
    if (v == kNotInAlphabet) break;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<char>(acc >> 16));
      out.push_back(static_cast<char>(acc >> 8));
      out.push_back(static_cast<char>(acc));
      acc = 0;
      count = 0;
    }
  }
  // A partial group: two characters hold one whole byte, three hold two; the bits left over
  // belong to no byte and are dropped.
  if (count == 2) {
    out.push_back(static_cast<char>(acc >> 4));
  } else if (count == 3) {
    out.push_back(static_cast<char>(acc >> 10));
    out.push_back(static_cast<char>(acc >> 2));
  }
  return out;
}
