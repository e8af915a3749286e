// Creating and destroying windows: the messages and their order, what X11 shows of a window,
// the window values and finding windows again.
#include <gtest/gtest.h>

#include <algorithm>

#include "WindowTestSupport.h"
#include "win32/WindowGlue.h"

using namespace wintest;

namespace {

// Follows windows from creation to destruction and checks the messages they record, the values and
// texts they hold, and the properties xprop reads from their X windows. Make creates a window and
// keeps its handle, so that TearDown can destroy whatever a test leaves alive. Recorded() and
// Override() are shared between tests and reset in SetUp; a test clears the record again when
// creation messages would get in its way. Tests that look a window up in X register a class of
// their own, because WaitForXWindow finds it by class name.
class WindowLife : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorded().clear();
    Override() = nullptr;
    EnsureClass(L"ZQTest_Life");
  }
  void TearDown() override {
    // Many handles are dead by now, destroyed by the test or together with their parent or owner,
    // so each is checked first.
    for (HWND h : m_windows)
      if (IsWindow(h)) DestroyWindow(h);
    Override() = nullptr;
  }
  HWND Make(DWORD dwStyle, LPCWSTR pszClass = L"ZQTest_Life", LPCWSTR pszTitle = L"life",
            HWND hParent = nullptr, LPVOID pParam = nullptr, DWORD dwExStyle = 0) {
    HWND h = CreateWindowExW(dwExStyle, pszClass, pszTitle, dwStyle, 100, 100, 300, 200, hParent,
                             nullptr, nullptr, pParam);
    // A refused creation gives null, which is handed back to the test but not kept.
    if (h) m_windows.push_back(h);
    return h;
  }
  std::vector<HWND> m_windows;
};

// Gives the place of the first uMsg in v, or v.size() when it is not there. In {WM_NCCREATE,
// WM_CREATE, WM_SIZE}, WM_CREATE is at 1 and WM_DESTROY gives 3.
size_t IndexOf(const std::vector<UINT>& v, UINT uMsg) {
  return static_cast<size_t>(std::find(v.begin(), v.end(), uMsg) - v.begin());
}

TEST_F(WindowLife, CreationSendsNcCreateThenCreateWithTheCallersPointer) {
  int marker = 0;
  LPVOID seenInNcCreate = nullptr, seenInCreate = nullptr;
  // The hook only looks: returning false lets creation go on as usual. The pointer must be read
  // here, since the CREATESTRUCTW is valid just for the length of the message.
  Override() = [&](HWND, UINT uMsg, WPARAM, LPARAM lParam, LRESULT*) {
    if (uMsg == WM_NCCREATE) seenInNcCreate = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
    if (uMsg == WM_CREATE) seenInCreate = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
    return false;
  };
  HWND h = Make(WS_OVERLAPPEDWINDOW, L"ZQTest_Life", L"life", nullptr, &marker);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(seenInNcCreate, &marker);
  EXPECT_EQ(seenInCreate, &marker);
  std::vector<UINT> order = MessagesFor(h);
  EXPECT_LT(IndexOf(order, WM_NCCREATE), IndexOf(order, WM_CREATE));
  EXPECT_LT(IndexOf(order, WM_CREATE), IndexOf(order, WM_SIZE));
}

TEST_F(WindowLife, DestroyGoesParentDestroyChildrenThenParentNcDestroyAndKillsTheHandles) {
  HWND hTop = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND hChild = Make(WS_CHILD | WS_VISIBLE, L"ZQTest_Life", L"child", hTop);
  ASSERT_NE(hChild, nullptr);
  EXPECT_EQ(GetParent(hChild), hTop);
  Recorded().clear();
  ASSERT_TRUE(DestroyWindow(hTop));
  std::vector<std::pair<HWND, UINT>> seen;
  for (const SRecorded& r : Recorded())
    if (r.uMsg == WM_DESTROY || r.uMsg == WM_NCDESTROY) seen.emplace_back(r.hWnd, r.uMsg);
  // The parent hears WM_DESTROY while its child still exists, the child then goes completely, and
  // the parent's WM_NCDESTROY comes last. Cleanup in WM_DESTROY can therefore still use the
  // children.
  std::vector<std::pair<HWND, UINT>> expected{
      {hTop, WM_DESTROY}, {hChild, WM_DESTROY}, {hChild, WM_NCDESTROY}, {hTop, WM_NCDESTROY}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(IsWindow(hTop));
  EXPECT_FALSE(IsWindow(hChild));
  // A dead handle is refused with an error code. GetLastError has to be read right after the call,
  // before another call can change it.
  EXPECT_FALSE(DestroyWindow(hTop));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowLife, OwnedWindowsGoWithTheirOwner) {
  HWND hOwner = Make(WS_OVERLAPPEDWINDOW);
  // Without WS_CHILD the parent argument names an owner: the window stays top-level but lives no
  // longer than its owner.
  HWND hOwned = Make(WS_POPUP, L"ZQTest_Life", L"owned", hOwner);
  ASSERT_NE(hOwned, nullptr);
  EXPECT_EQ(GetWindow(hOwned, GW_OWNER), hOwner);
  // An owner is not a parent, so asking for the parent must not give hOwner.
  EXPECT_EQ(GetAncestor(hOwned, GA_PARENT), nullptr);
  DestroyWindow(hOwner);
  EXPECT_FALSE(IsWindow(hOwned));
}

TEST_F(WindowLife, CreationFailsWhenTheProcedureRefuses) {
  struct SCase {
    UINT uMsg;
    LRESULT answer;
  };
  // Each message refuses in its own way: WM_NCCREATE with FALSE, WM_CREATE with -1.
  for (SCase c : {SCase{WM_NCCREATE, FALSE}, SCase{WM_CREATE, -1}}) {
    Recorded().clear();
    // c is captured by value because the hook stays installed after this turn of the loop has
    // ended.
    Override() = [c](HWND, UINT uMsg, WPARAM, LPARAM, LRESULT* pResult) {
      if (uMsg != c.uMsg) return false;
      *pResult = c.answer;
      return true;
    };
    EXPECT_EQ(Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE), nullptr) << c.uMsg;
    ASSERT_FALSE(Recorded().empty());
    // Make returned null, so the handle of the failed window can be had only from the first
    // message it recorded.
    HWND hDead = Recorded().front().hWnd;
    EXPECT_FALSE(IsWindow(hDead));
    // A refused window still gets WM_NCDESTROY, exactly once, so a procedure that frees its data
    // there neither leaks it nor frees it twice.
    EXPECT_EQ(CountOf(hDead, WM_NCDESTROY), 1u) << c.uMsg;
  }
}

TEST_F(WindowLife, IsWindowIsSafeOnAnyValue) {
  HWND h = Make(WS_POPUP);
  int local = 0;
  EXPECT_TRUE(IsWindow(h));
  EXPECT_FALSE(IsWindow(nullptr));
  // The address of a local is readable memory that holds no window. The two values after it are
  // not likely to be readable at all, so IsWindow has to answer without reading through the
  // handle.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(&local)));
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(-1))));
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234))));
}

TEST_F(WindowLife, UnknownClassAndChildWithoutParentAreRefused) {
  EXPECT_EQ(Make(WS_POPUP, L"ZQTest_NoSuchClass"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
  // WS_CHILD with a null parent is refused; the class exists, so the missing parent is the reason.
  EXPECT_EQ(Make(WS_CHILD, L"ZQTest_Life", L"x", nullptr), nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = L"zqtest_life";  // names compare without regard to case
  // Registration returns the class atom, and 0 means that it failed.
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
}

LRESULT s_subclassed = 0;
WNDPROC s_previous = nullptr;
// Answers WM_USER + 7 itself and passes other messages on to s_previous, which the test fills with
// the procedure this one replaced.
LRESULT Subclass(HWND h, UINT uMsg, WPARAM w, LPARAM l) {
  if (uMsg == WM_USER + 7) return s_subclassed = 77;
  return CallWindowProcW(s_previous, h, uMsg, w, l);
}

TEST_F(WindowLife, WindowLongsHoldUserDataExtraBytesAndASubclassedProcedure) {
  HWND h = Make(WS_POPUP);
  // The setter returns the value it replaces, which is 0 in a new window.
  EXPECT_EQ(SetWindowLongPtrW(h, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 1234);
  // Extra bytes are addressed by byte offset, so this is the second pointer-sized slot; with
  // 8-byte pointers it covers bytes 8 to 15, and 16 is already past the end.
  SetWindowLongPtrW(h, sizeof(LONG_PTR), 99);
  EXPECT_EQ(GetWindowLongPtrW(h, sizeof(LONG_PTR)), 99);
  EXPECT_EQ(GetWindowLongPtrW(h, 2 * sizeof(LONG_PTR)), 0);  // past cbWndExtra
  s_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  EXPECT_EQ(s_previous, RecordingProc);
  EXPECT_EQ(SendMessageW(h, WM_USER + 7, 0, 0), 77);
  Recorded().clear();
  // The subclass does not answer this message, so it shows up in the record only if
  // CallWindowProcW reaches RecordingProc.
  SendMessageW(h, WM_USER + 8, 0, 0);
  EXPECT_EQ(CountOf(h, WM_USER + 8), 1u);  // passed on to the class's procedure
  // Masked because the style may hold other bits than the one asked for.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
}

TEST_F(WindowLife, TextsClassNamesAndFindingWindows) {
  HWND hTop = Make(WS_OVERLAPPEDWINDOW, L"ZQTest_Life", L"finder");
  HWND hFirst = Make(WS_CHILD, L"ZQTest_Life", L"one", hTop);
  HWND hSecond = Make(WS_CHILD, L"ZQTest_Life", L"two", hTop);
  // A null parent searches the top-level windows. Both class and title are given in another case
  // here, and both must still match.
  EXPECT_EQ(FindWindowExW(nullptr, nullptr, L"zqtest_life", L"FINDER"), hTop);
  EXPECT_EQ(FindWindowExW(hTop, nullptr, L"ZQTest_Life", nullptr), hFirst);
  // The search goes on after the given child, so passing each result back in walks through all
  // matches; after the last child it gives null.
  EXPECT_EQ(FindWindowExW(hTop, hFirst, L"ZQTest_Life", nullptr), hSecond);
  EXPECT_EQ(FindWindowExW(hTop, nullptr, nullptr, L"two"), hSecond);
  EXPECT_EQ(FindWindowExW(hTop, hSecond, nullptr, nullptr), nullptr);
  ASSERT_TRUE(SetWindowTextW(hSecond, L"zwei 二"));
  WCHAR text[16];
  // Four letters, a space and one Chinese character make 6; the count leaves out the terminator.
  EXPECT_EQ(GetWindowTextW(hSecond, text, 16), 6);
  EXPECT_STREQ(text, L"zwei 二");
  EXPECT_EQ(GetWindowTextW(hSecond, text, 3), 2);  // cut to fit, terminator included
  EXPECT_STREQ(text, L"zw");
  EXPECT_EQ(GetWindowTextLengthW(hSecond), 6);
  EXPECT_EQ(GetClassNameW(hFirst, text, 16), 11);
  EXPECT_STREQ(text, L"ZQTest_Life");
}

TEST_F(WindowLife, TopLevelWindowShowsItsTextAsTitleAndItsClassAsInstanceName) {
  EnsureClass(L"ZQTest_TitleWnd");
  HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, L"ZQTest_TitleWnd", L"Game 苍 title");
  std::string id = WaitForXWindow("ZQTest_TitleWnd");
  ASSERT_FALSE(id.empty());
  // xprop prints strings in quotes. Searching for the quotes as well makes the whole title match,
  // not just part of a longer one.
  EXPECT_NE(Output("xprop -id " + id + " _NET_WM_NAME").find("\"Game 苍 title\""), std::string::npos);
  EXPECT_NE(Output("xprop -id " + id + " WM_CLASS").find("\"ZQTest_TitleWnd\""), std::string::npos);
  SetWindowTextW(h, L"renamed");
  // The new title takes a while to reach the X server, so the property is read afresh in each
  // round.
  EXPECT_TRUE(PumpUntil(
      [&] { return Output("xprop -id " + id + " _NET_WM_NAME").find("\"renamed\"") != std::string::npos; }));
}

// _NET_FRAME_EXTENTS is what the window manager puts round a window; openbox sets it for
// every managed window.
std::string FrameExtents(const std::string& id) {
  std::string out = Output("xprop -id " + id + " _NET_FRAME_EXTENTS");
  size_t eq = out.find('=');
  // Skips "= " and stops before the line end: from "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0" it
  // returns "0, 0, 0, 0". A property that is not set prints no '=' and gives an empty string.
  return eq == std::string::npos ? "" : out.substr(eq + 2, out.find('\n') - eq - 2);
}

TEST_F(WindowLife, PopupHasNoFrameUntilItsStyleGetsACaption) {
  EnsureClass(L"ZQTest_PopupWnd");
  HWND h = Make(WS_POPUP | WS_VISIBLE, L"ZQTest_PopupWnd");
  std::string id = WaitForXWindow("ZQTest_PopupWnd");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(FrameExtents(id), "0, 0, 0, 0");
  RECT rcWindow, rcClient;
  GetWindowRect(h, &rcWindow);
  GetClientRect(h, &rcClient);
  EXPECT_EQ(rcWindow.right - rcWindow.left, rcClient.right);

  // The call replaces the whole style, so WS_VISIBLE has to be given again along with the new
  // caption.
  SetWindowLongW(h, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_CAPTION | WS_VISIBLE));
  // SWP_FRAMECHANGED asks for the new style to be applied to the frame. The other flags keep
  // position, size and stacking, so the zeros are not used.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  PumpUntil([&] { return FrameExtents(id) != "0, 0, 0, 0"; });
  EXPECT_NE(FrameExtents(id), "0, 0, 0, 0");
  // The window learns of its new frame from the window manager's next configure event.
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowRect(h, &rcWindow);
    GetClientRect(h, &rcClient);
    return rcWindow.bottom - rcWindow.top > rcClient.bottom;  // the caption is outside the client
  }));
}

TEST_F(WindowLife, ToolWindowStaysOffTheTaskbar) {
  EnsureClass(L"ZQTest_ToolWnd");
  Make(WS_POPUP | WS_VISIBLE, L"ZQTest_ToolWnd", L"tool", nullptr, nullptr, WS_EX_TOOLWINDOW);
  std::string id = WaitForXWindow("ZQTest_ToolWnd");
  ASSERT_FALSE(id.empty());
  // The state property can list several atoms, so it is searched for this one rather than compared
  // whole.
  EXPECT_NE(Output("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_SKIP_TASKBAR"),
            std::string::npos);
}

TEST_F(WindowLife, OwnedPopupIsTransientForItsOwner) {
  EnsureClass(L"ZQTest_OwnerWnd");
  EnsureClass(L"ZQTest_OwnedWnd");
  HWND hOwner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, L"ZQTest_OwnerWnd");
  Make(WS_POPUP | WS_VISIBLE, L"ZQTest_OwnedWnd", L"owned", hOwner);
  std::string ownerId = WaitForXWindow("ZQTest_OwnerWnd");
  std::string ownedId = WaitForXWindow("ZQTest_OwnedWnd");
  ASSERT_FALSE(ownedId.empty());
  std::string transient = Output("xprop -id " + ownedId + " WM_TRANSIENT_FOR");
  char hex[32];
  // The id is decimal text while xprop prints window ids in hex: 4194307 has to be looked for as
  // 0x400003.
  std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(ownerId));
  EXPECT_NE(transient.find(hex), std::string::npos) << transient;
}

// The block a destroyed window leaves usually goes to the next window made, which then has the
// same handle: a call queued for the first window must still not reach it.
TEST_F(WindowLife, ACallQueuedForADestroyedWindowNeverReachesOneMadeAfter) {
  // Static because the callbacks capture nothing, and a lambda without captures can use only
  // variables of static lifetime. They are reset below since they outlast one run of the test.
  static std::vector<HWND> s_reached;
  static bool s_bDone;
  s_reached.clear();
  s_bDone = false;
  // A first window made and destroyed settles what the allocator keeps for windows.
  ASSERT_TRUE(DestroyWindow(Make(WS_OVERLAPPEDWINDOW)));
  HWND hOld = Make(WS_OVERLAPPEDWINDOW);
  ASSERT_NE(hOld, nullptr);
  auto reach = [](HWND h) { s_reached.push_back(h); };
  ASSERT_TRUE(Win32WindowCallLater(hOld, 0, reach));
  ASSERT_TRUE(Win32WindowCallLater(hOld, 10, reach));
  // Nothing has been pumped since the two calls were queued, so both are still waiting when their
  // window goes.
  ASSERT_TRUE(DestroyWindow(hOld));
  // The others stay alive until one lands where the first was, so none takes the block back.
  HWND hNew = nullptr;
  for (int i = 0; i < 8 && hNew != hOld; ++i) hNew = Make(WS_OVERLAPPEDWINDOW);
  ASSERT_NE(hNew, nullptr);
  // Whether the handle is used again is up to the allocator, so it is noted in the test report and
  // not required.
  RecordProperty("same_handle", hNew == hOld ? "yes" : "no");
  // Past both queued calls: the marker's timeout falls due after the 10 ms one, and the idle it
  // then queues runs after the earlier idle of the same priority.
  ASSERT_TRUE(Win32WindowCallLater(hNew, 50, [](HWND h) {
    Win32WindowCallLater(h, 0, [](HWND) { s_bDone = true; });
  }));
  ASSERT_TRUE(PumpUntil([] { return s_bDone; }));
  EXPECT_TRUE(s_reached.empty()) << s_reached.size() << " calls reached a window made later";
}

}  // namespace
