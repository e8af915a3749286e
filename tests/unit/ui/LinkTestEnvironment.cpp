// The ANSI code page is read from the environment once, at the first conversion: pinned here,
// before any test runs, to the C locale, which the Win32 layer reads as UTF-8, so the encoded
// forms of non-ASCII targets below are known bytes.
#include <cstdlib>

namespace {

struct SPinnedLocale {
  SPinnedLocale() {
    setenv("LC_ALL", "C", 1);
    unsetenv("LANG");
    unsetenv("LC_CTYPE");
  }
} g_pinnedLocale;

}  // namespace
