#include "app/Startup.h"
#include "win32/winmain.h"

int wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/, int /*nShowCmd*/) {
  return RunZQGame(hInstance);
}
