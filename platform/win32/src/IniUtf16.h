// UTF-16LE profile files, as Windows' own profile calls write them (with a byte-order mark).
// The document works on 8-bit text, so such a file is turned into UTF-8 on reading and back on
// writing. Lone surrogates, which UTF-8 cannot carry, travel as their three-byte pattern (the
// generalised form some call WTF-8): a line nobody edits is written back unit for unit.
#pragma once

#include <string>
#include <string_view>

// UTF-16LE code units (no byte-order mark) as 8-bit text. An odd last byte is not part of it.
std::string IniUtf16ToUtf8(std::string_view units);

// The inverse: 8-bit text as UTF-16LE code units. A byte that begins no sequence becomes
// U+FFFD.
std::string IniUtf8ToUtf16(std::string_view text);
