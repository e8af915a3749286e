// zqgame-skin-preview <login|main|msg|browser> [--screenshot out.png] [--report-first-paint]
//
// Opens one of the client's skins as a real window, from the skin archive linked into this
// program exactly as into the client. With --screenshot it writes what the first complete
// paint showed to a PNG and exits; with --report-first-paint it prints its memory figures
// (from /proc) on the first complete paint and exits, for the start-up measurement. Before
// that line it prints a "paint-not-counted" line for each size it painted at that was not the
// skin's, so that a window stuck at a wrong size says what it got.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "ProcStatus.h"

#include "PreviewWindow.h"
#include "app/SkinLoader.h"
#include "kit/UIManager.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

struct SSkin {
  const char* pszName;
  const wchar_t* pszFile;
  DWORD dwStyle;
};

// The styles the client creates these windows with; the skins' sizes then resize them.
constexpr SSkin kSkins[] = {
    {"login", L"login.xml", WS_POPUP},
    {"main", L"main.xml", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN},
    {"msg", L"XML_MSG", WS_POPUP},
    {"browser", L"browser.xml", WS_POPUP},
};

// A skin without a size of its own (the browser host) gets the size of the login page area.
constexpr int kDefaultWidth = 664;
constexpr int kDefaultHeight = 412;

int Usage() {
  std::fprintf(stderr, "usage: zqgame-skin-preview <login|main|msg|browser> [--screenshot out.png] "
                       "[--report-first-paint]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const SSkin* pSkin = nullptr;
  for (const SSkin& skin : kSkins) {
    if (std::strcmp(argv[1], skin.pszName) == 0) pSkin = &skin;
  }
  if (pSkin == nullptr) return Usage();
  std::string sScreenshot;
  bool bReport = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      sScreenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--report-first-paint") == 0) {
      bReport = true;
    } else {
      return Usage();
    }
  }

  DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
  LoadSkins();

  int nExit = 0;
  auto onFirstPaint = [&](CPreviewWnd& wnd) {
    if (bReport) {
      PrintFirstPaintMemory();
      std::fflush(stdout);
    }
    if (!sScreenshot.empty() && !wnd.WriteScreenshot(sScreenshot)) {
      std::fprintf(stderr, "zqgame-skin-preview: could not write %s\n", sScreenshot.c_str());
      nExit = 1;
    }
    if (bReport || !sScreenshot.empty()) DestroyWindow(wnd.GetHWND());
  };

  // The bench reads up to the first-paint line; a line before it tells why none came yet.
  auto onNotCounted = [&](SIZE szClient, SIZE szSkin) {
    if (!bReport) return;
    std::printf("paint-not-counted client=%ldx%ld skin=%ldx%ld\n", static_cast<long>(szClient.cx),
                static_cast<long>(szClient.cy), static_cast<long>(szSkin.cx), static_cast<long>(szSkin.cy));
    std::fflush(stdout);
  };

  auto* pWnd = new CPreviewWnd(pSkin->pszFile, onFirstPaint, onNotCounted);
  std::wstring sTitle = L"skin preview: ";
  sTitle += pSkin->pszFile;
  if (pWnd->Create(nullptr, sTitle.c_str(), pSkin->dwStyle, 0, 0, 0, kDefaultWidth, kDefaultHeight) == nullptr) {
    std::fprintf(stderr, "zqgame-skin-preview: the window could not be created\n");
    delete pWnd;
    return 1;
  }
  if (pWnd->GetPaintManager().GetRoot() == nullptr) {
    std::fprintf(stderr, "zqgame-skin-preview: the skin %s could not be built\n", pSkin->pszName);
  }
  pWnd->CenterWindow();
  pWnd->ShowWindow(true, true);
  DuiLib::CPaintManagerUI::MessageLoop();
  delete pWnd;
  UnloadSkins();
  return nExit;
}
