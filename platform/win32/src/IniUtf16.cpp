// UTF-16LE conversions of the profile calls (see IniUtf16.h).
#include "IniUtf16.h"

#include "win32/Utf8.h"

namespace {

// Low byte first, the order UTF-16LE needs. The unit must fit in 16 bits, since the cast drops
// higher bits.
void AppendUnit(std::string& out, unsigned long unit) {
  out.push_back(static_cast<char>(unit & 0xFF));
  out.push_back(static_cast<char>(unit >> 8));
}

bool IsHigh(unsigned long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(unsigned long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string IniUtf16ToUtf8(std::string_view units) {
  std::string out;
  out.reserve(units.size());
  const size_t nUnits = units.size() / 2;
  auto unitAt = [&](size_t i) {
    return static_cast<unsigned long>(static_cast<unsigned char>(units[2 * i])) |
           static_cast<unsigned long>(static_cast<unsigned char>(units[2 * i + 1])) << 8;
  };
  for (size_t i = 0; i < nUnits; ++i) {
    const unsigned long unit = unitAt(i);
    // The bound is tested before the look-ahead, so a high surrogate in last place is not read
    // past.
    if (IsHigh(unit) && i + 1 < nUnits && IsLow(unitAt(i + 1))) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      Win32AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
      ++i;
    } else {
      Win32AppendUtf8(out, unit);
    }
  }
  return out;
}

std::string IniUtf8ToUtf16(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Zero marks a byte that cannot lead: a stray continuation byte, or 0xF8 and up.
    size_t nLength = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                     : (lead & 0xF8) == 0xF0 ? 4 : 0;
    unsigned long code = nLength == 1 ? lead : nLength == 2 ? lead & 0x1F : nLength == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < nLength; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        nLength = 0;
        break;
      }
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    // Only one byte is skipped, so decoding resumes at the very next: E2 82 41 yields U+FFFD
    // twice, then "A".
    if (nLength == 0 || code > 0x10FFFF) {
      AppendUnit(out, 0xFFFD);
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      AppendUnit(out, 0xD800 + ((code - 0x10000) >> 10));
      AppendUnit(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      // Surrogate values pass unchecked, which keeps lone ones intact: ED A0 80 becomes the unit
      // D800 again.
      AppendUnit(out, code);
    }
    i += nLength;
  }
  return out;
}
