// The GUI entry point. The layer's zq_win32_main library holds main(), which calls the
// program's wWinMain with the executable's module handle and the wide command line.
#pragma once

#include "win32/types.h"

#define SW_SHOWDEFAULT 10

int wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nShowCmd);
