// Icons from the executable's resources and the atom table.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "win32/resource_link.h"

using namespace wintest;

namespace {

// A 2x3 PNG, red, registered as the program's icon 101 the way generated sources register
// their resources; icon 102 holds bytes that are no image.
const BYTE kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x02, 0x00, 0x00, 0x00, 0x36, 0x88, 0x49,
    0xd6, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
    0x44, 0x0c, 0x28, 0x14, 0x00, 0x44, 0xd0, 0x05, 0xfb, 0xa4, 0xcf, 0xde, 0x80, 0x00, 0x00, 0x00,
    0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const BYTE kNotAnImage[] = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
const Win32ResourceEntry kEntries[] = {
    {RT_GROUP_ICON, MAKEINTRESOURCEW(101), kPng, sizeof kPng},
    {RT_GROUP_ICON, MAKEINTRESOURCEW(102), kNotAnImage, sizeof kNotAnImage},
};
const bool s_registered = Win32RegisterResources(kEntries, 2);

TEST(Icon, ResourceIconLoadsSetsOnAWindowAndIsDestroyedOnce) {
  ASSERT_TRUE(s_registered);
  HINSTANCE hInst = GetModuleHandleW(nullptr);
  HICON hIcon = LoadIconW(hInst, MAKEINTRESOURCEW(101));
  ASSERT_NE(hIcon, nullptr);
  HICON hScaled = static_cast<HICON>(LoadImageW(hInst, MAKEINTRESOURCEW(101), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(hScaled, nullptr);
  EXPECT_EQ(LoadIconW(hInst, MAKEINTRESOURCEW(102)), nullptr);
  EXPECT_EQ(LoadIconW(hInst, MAKEINTRESOURCEW(103)), nullptr);

  EnsureClass(L"ZQTest_IconWnd");
  HWND hWnd = CreateWindowExW(0, L"ZQTest_IconWnd", L"icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                              0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessageW(hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon)), 0);
  EXPECT_EQ(SendMessageW(hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hScaled)),
            reinterpret_cast<LRESULT>(hIcon));
  std::string id = WaitForXWindow("ZQTest_IconWnd");
  // _NET_WM_ICON holds width, height, then the pixels; 16x16 was set last.
  std::string icon;
  EXPECT_TRUE(PumpUntil([&] {
    icon = Output("xprop -id " + id + " -notype _NET_WM_ICON");
    return icon.find("Icon (16 x 16)") != std::string::npos;
  })) << icon.substr(0, 200);
  DestroyWindow(hWnd);
  EXPECT_TRUE(DestroyIcon(hIcon));
  EXPECT_FALSE(DestroyIcon(hIcon));
  EXPECT_TRUE(DestroyIcon(hScaled));
}

TEST(Icon, SystemCursorsAndTheGenericIconNeedNoResources) {
  EXPECT_NE(LoadIconW(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), LoadCursorW(nullptr, IDC_HAND));
  EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), LoadCursorW(nullptr, IDC_HAND));
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
}

TEST(Atom, StringAtomsCountReferencesAndIgnoreCase) {
  ATOM a = GlobalAddAtomW(L"ZQGame_Instance");
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtomW(L"zqgame_INSTANCE"), a);
  EXPECT_EQ(GlobalFindAtomW(L"ZQGAME_instance"), a);
  WCHAR name[32];
  EXPECT_EQ(GlobalGetAtomNameW(a, name, 32), 15u);
  EXPECT_STREQ(name, L"ZQGame_Instance");
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomW(L"ZQGame_Instance"), a);  // one reference left
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomW(L"ZQGame_Instance"), 0);
  EXPECT_EQ(GlobalDeleteAtom(a), a);  // gone: the atom comes back as the failure
}

TEST(Atom, IntegerAtomsNameThemselves) {
  struct SCase {
    LPCWSTR text;
    ATOM expected;
  };
  for (SCase c : {SCase{L"#123", 123}, SCase{L"#49151", 49151}, SCase{MAKEINTATOM(7), 7},
                  SCase{L"#0", 0}, SCase{L"", 0}}) {
    EXPECT_EQ(GlobalAddAtomW(c.text), c.expected);
  }
  ATOM text = GlobalAddAtomW(L"#12a");  // not a number: a string atom
  EXPECT_GE(text, 0xC000);
  GlobalDeleteAtom(text);
}

}  // namespace
