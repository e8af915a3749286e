// The ANSI code page's character set, for the layer's calls that convert text themselves.
#pragma once

#include <string>

// The iconv name of the locale's character set, read from the environment once; empty for
// UTF-8 (the C/POSIX locale counts as UTF-8).
const std::string& Win32AnsiCodeset();
