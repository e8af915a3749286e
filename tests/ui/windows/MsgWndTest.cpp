// The skinned message window, shown modally and answered with real clicks: 确定 gives 1,
// 取消, the close button and a close from the system give 0; its texts replace the skin's.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "kit/UIlib.h"
#include "support/WideText.h"
#include "ui/MsgWnd.h"
#include "ui/win32/WindowTestSupport.h"

using namespace wintest;
using DuiLib::CControlUI;

namespace {

void UseSkinFolder() {
  std::string path = __FILE__;
  path.erase(path.rfind("/tests/"));
  path += "/ui/skin/";
  DuiLib::CPaintManagerUI::SetResourceType(DuiLib::UILIB_FILE);
  DuiLib::CPaintManagerUI::SetResourcePath(testtext::Wide(path).c_str());
}

// What the timer inside the modal loop does to the message window once it is on screen.
struct SAnswer {
  const wchar_t* pszButton = nullptr;  // null: the system closes the window
  const wchar_t* pszRenameTo = nullptr;  // the button gets this name before the click
  int nTicksShown = 0;
  bool bDone = false;
  std::wstring sTitleSeen;
  std::wstring sTextSeen;
};
SAnswer g_answer;

CMsgWnd* MsgWndOf(HWND hWnd) { return reinterpret_cast<CMsgWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)); }

void AnswerOnTick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_answer.bDone) return;
  HWND hWnd = FindWindowW(L"MsgWnd", nullptr);
  if (hWnd == nullptr || !IsWindowVisible(hWnd) || XWindowOfClass("MsgWnd").empty()) return;
  // Let the window manager place it before the pointer goes there.
  if (++g_answer.nTicksShown < 3) return;
  g_answer.bDone = true;
  DuiLib::CPaintManagerUI& pm = MsgWndOf(hWnd)->GetPaintManager();
  g_answer.sTitleSeen = pm.FindControl(L"MessageTitle")->GetText().GetData();
  g_answer.sTextSeen = pm.FindControl(L"MessageText")->GetText().GetData();
  if (g_answer.pszButton == nullptr) {
    SendMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return;
  }
  CControlUI* pButton = pm.FindControl(g_answer.pszButton);
  if (g_answer.pszRenameTo != nullptr) pButton->SetName(g_answer.pszRenameTo);
  const RECT rc = pButton->GetPos();
  Output(MoveTo(ScreenPointOf(hWnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2)) + " click 1");
}

class MsgWnd : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSkinFolder();
    g_answer = SAnswer{};
    m_timer = SetTimer(nullptr, 0, 100, AnswerOnTick);
  }
  void TearDown() override {
    KillTimer(nullptr, m_timer);
    if (HWND hLeft = FindWindowW(L"MsgWnd", nullptr)) DestroyWindow(hLeft);
    PumpFor(50);
  }
  UINT_PTR m_timer = 0;
};

TEST_F(MsgWnd, EachWayOfAnsweringGivesItsResult) {
  struct SCase {
    const wchar_t* pszButton;
    UINT nExpected;
  };
  const SCase cases[] = {{L"confirm_btn", 1}, {L"cancel_btn", 0}, {L"closebtn", 0}, {nullptr, 0}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.pszButton != nullptr ? std::string(c.pszButton, c.pszButton + wcslen(c.pszButton))
                                        : std::string("system close"));
    g_answer = SAnswer{};
    g_answer.pszButton = c.pszButton;
    auto* pWnd = new CMsgWnd();
    HWND hWnd = pWnd->Create(nullptr, L"msg", WS_POPUP, 0, 0, 0, 10, 10);
    ASSERT_NE(hWnd, nullptr);
    // The skin came from its id and sized the window.
    RECT rc;
    GetClientRect(hWnd, &rc);
    EXPECT_EQ(rc.right, 400);
    EXPECT_EQ(rc.bottom, 195);
    pWnd->CenterWindow();
    EXPECT_EQ(pWnd->ShowModal(), c.nExpected);  // the window deleted itself meanwhile
    EXPECT_TRUE(g_answer.bDone);
    EXPECT_FALSE(IsWindow(hWnd));
  }
}

TEST_F(MsgWnd, ShowMessageSetsItsTextsAndReturnsTheAnswer) {
  g_answer.pszButton = L"confirm_btn";
  g_answer.pszRenameTo = L"Confirm_BTN";  // the answer does not depend on the name's case
  EXPECT_EQ(CMsgWnd::ShowMessage(nullptr, L"清理缓存", L"确定要清理吗？"), 1u);
  EXPECT_EQ(g_answer.sTitleSeen, L"清理缓存");
  EXPECT_EQ(g_answer.sTextSeen, L"确定要清理吗？");

  // Empty texts keep the skin's.
  g_answer = SAnswer{};
  g_answer.pszButton = L"cancel_btn";
  EXPECT_EQ(CMsgWnd::ShowMessage(nullptr, L"", L""), 0u);
  EXPECT_EQ(g_answer.sTitleSeen, L"提示");
  EXPECT_EQ(g_answer.sTextSeen, L"");
}

}  // namespace
