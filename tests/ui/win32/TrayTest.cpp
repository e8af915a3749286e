// The tray icon, with trayer as the tray host: the icon embeds, and clicks on it reach the
// owner as its callback message.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <regex>

#include "WindowTestSupport.h"
#include "win32/shellapi.h"

using namespace wintest;

namespace {

constexpr UINT kTrayMessage = WM_APP + 5;

class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorded().clear();
    EnsureClass(L"ZQTest_Tray");
    m_hWnd = CreateWindowExW(0, L"ZQTest_Tray", L"tray", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
  }
  void TearDown() override {
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    if (m_trayer > 0) {
      kill(m_trayer, SIGTERM);
      waitpid(m_trayer, nullptr, 0);
    }
  }
  // Starts the tray host; its process id is kept to stop it again.
  void StartTrayHost() {
    m_trayer = fork();
    if (m_trayer == 0) {
      // The host goes with this program even when it dies: otherwise the host keeps this
      // program's output open and CTest waits for it until the time-out, hiding the failure.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      execlp("trayer", "trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel",
             "--width", "120", "--heighttype", "pixel", "--height", "32", "--SetDockType", "false",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(m_trayer, 0);
    ASSERT_TRUE(PumpUntil([] { return !Output("xdotool search --classname '^trayer$'").empty(); }));
    PumpFor(300);
  }
  NOTIFYICONDATAW Data(UINT uFlags) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = m_hWnd;
    data.uID = 3;
    data.uFlags = uFlags;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wcscpy(data.szTip, L"ZQ tray");
    return data;
  }
  HWND m_hWnd = nullptr;
  pid_t m_trayer = -1;
};

// Where the embedded icon is: the window of this program that trayer's panel holds. Its line
// in xwininfo's tree ends with the size and the absolute position ("32x30+0+0  +1+1").
bool FindEmbeddedIcon(POINT* pCentre) {
  std::string panel = Output("xdotool search --classname '^panel$' | head -n1");
  if (panel.empty()) return false;
  std::string tree = Output("xwininfo -tree -id " + panel);
  std::regex line("\\(\"ui_win32\" \"[^\"]*\"\\)\\s+(\\d+)x(\\d+)[+-]\\d+[+-]\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)");
  std::smatch m;
  if (!std::regex_search(tree, m, line)) return false;
  int w = std::stoi(m[1]), h = std::stoi(m[2]);
  if (w < 4 || h < 4) return false;
  *pCentre = POINT{std::stoi(m[3]) + w / 2, std::stoi(m[4]) + h / 2};
  return true;
}

const SRecorded* LastTrayMessage(HWND hWnd, LPARAM mouse) {
  const SRecorded* pLast = nullptr;
  for (const SRecorded& r : Recorded())
    if (r.hWnd == hWnd && r.uMsg == kTrayMessage && r.lParam == mouse) pLast = &r;
  return pLast;
}

TEST_F(Tray, ClicksOnTheEmbeddedIconReachTheOwnerAsTheCallbackMessage) {
  StartTrayHost();
  NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));  // one icon per window and id
  POINT centre{};
  ASSERT_TRUE(PumpUntil([&] { return FindEmbeddedIcon(&centre); }));
  PumpFor(200);
  Output(MoveTo(centre) + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return LastTrayMessage(m_hWnd, WM_LBUTTONUP) != nullptr; }));
  EXPECT_EQ(LastTrayMessage(m_hWnd, WM_LBUTTONUP)->wParam, 3u);
  EXPECT_NE(LastTrayMessage(m_hWnd, WM_LBUTTONDOWN), nullptr);
  Output("xdotool click 3");
  EXPECT_TRUE(PumpUntil([&] { return LastTrayMessage(m_hWnd, WM_RBUTTONUP) != nullptr; }));

  data.uFlags = NIF_TIP;
  wcscpy(data.szTip, L"changed");
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data));
  EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
  EXPECT_TRUE(PumpUntil([&] { return !FindEmbeddedIcon(&centre); }));
}

TEST_F(Tray, IconWithoutATrayHostIsKeptAndDestroyingTheOwnerRemovesIt) {
  NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON);
  EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  DestroyWindow(m_hWnd);
  data.hWnd = m_hWnd;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
}

}  // namespace
