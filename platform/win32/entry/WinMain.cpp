// main() for programs whose entry point is wWinMain. The C library's locale is left as "C" on
// purpose: the layer does its own text conversion, and number formatting and parsing in the
// C library must not change with the user's language settings.
#include "win32/winmain.h"

#include "win32/kernel.h"

int main(int /*argc*/, char** /*argv*/) {
  return wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
}
