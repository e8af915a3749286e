#include "ui/QuitQuestion.h"

#include "win32/user.h"

bool AskToQuit(HWND hWnd, bool& bAsking) {
  if (bAsking) return false;
  bAsking = true;
  const int nAnswer = MessageBoxW(hWnd, L"此操作将退出游戏，是否继续？", L"苍岚剑途", MB_YESNO);
  if (!IsWindow(hWnd)) return false;
  bAsking = false;
  return nAnswer == IDYES;
}
