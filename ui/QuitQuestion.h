// The question both windows ask before they close: "此操作将退出游戏，是否继续？".
#pragma once

#include "win32/types.h"

// Asks the player in a message box owned by hWnd. True only when the answer is yes and the
// window still exists. A second question while one is open (bAsking set) is not asked: two
// answers of yes would destroy the window under the first. bAsking belongs to the window's
// object and is not touched again when the window went while the question was open, since the
// object may have gone with it.
bool AskToQuit(HWND hWnd, bool& bAsking);
