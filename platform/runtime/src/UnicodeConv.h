// Conversions between the runtime's UTF-16 and the UTF-8 and wide (UTF-32 on Linux) text the
// system hands it. Text from outside is never trusted: every ill-formed sequence becomes one
// U+FFFD, so a conversion always succeeds and never reads past its input.
#pragma once

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string WideToUtf16(std::wstring_view wide);
std::wstring Utf16ToWide(std::u16string_view utf16);
