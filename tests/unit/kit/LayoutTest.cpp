#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>

#include "KitTestSupport.h"
#include "kit/UIlib.h"
#include "support/CaseName.h"
#include "support/WideText.h"

using namespace DuiLib;

namespace {

std::string Show(const RECT& rc) {
  return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
         std::to_string(rc.bottom);
}

// A window built from a layout text and laid out at a client size.
struct LaidOut {
  CPaintManagerUI manager;
  bool built = false;
  LaidOut(const wchar_t* xml, int cx, int cy, IDialogBuilderCallback* pCallback = nullptr) {
    built = manager.AttachDialog(CDialogBuilder::Create(xml, pCallback, &manager));
    manager.SetClientSize(SIZE{cx, cy});
    manager.UpdateLayout();
  }
  std::string Pos(const wchar_t* name) const {
    CControlUI* pControl = manager.FindControl(name);
    return pControl ? Show(pControl->GetPos()) : std::string("missing");
  }
};

struct LayoutCase {
  const char* what;
  const wchar_t* xml;
  int cx, cy;
  std::map<std::wstring, std::string> expected;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class FlowLayout : public ::testing::TestWithParam<LayoutCase> {};

}  // namespace

TEST_P(FlowLayout, PlacesEveryChildAtItsExactRectangle) {
  const LayoutCase& c = GetParam();
  LaidOut w(c.xml, c.cx, c.cy);
  ASSERT_TRUE(w.built) << c.what;
  for (const auto& [name, rect] : c.expected) {
    EXPECT_EQ(w.Pos(name.c_str()), rect) << c.what << ": " << testtext::Utf8(name);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Skins, FlowLayout,
    ::testing::Values(
        LayoutCase{"fixed first, the rest shared, the remainder to the last",
                   L"<Window><HorizontalLayout name='r'><Control name='a' width='10'/><Control name='b'/>"
                   L"<Control name='c'/></HorizontalLayout></Window>",
                   101,
                   20,
                   {{L"r", "0,0,101,20"}, {L"a", "0,0,10,20"}, {L"b", "10,0,55,20"}, {L"c", "55,0,101,20"}}},
        LayoutCase{"inset, child padding and childpadding come off the shared space",
                   L"<Window><HorizontalLayout inset='5,4,3,2' childpadding='2'>"
                   L"<Control name='a' width='10' padding='1,1,1,1'/><Control "
                   L"name='b'/></HorizontalLayout></Window>",
                   50,
                   30,
                   {{L"a", "6,5,16,27"}, {L"b", "19,4,47,28"}}},
        LayoutCase{
            "a hidden child takes no space and no childpadding",
            L"<Window><HorizontalLayout childpadding='4'><Control name='a' width='10'/>"
            L"<Control name='h' width='20' visible='false'/><Control name='b'/></HorizontalLayout></Window>",
            40,
            10,
            {{L"a", "0,0,10,10"}, {L"b", "14,0,40,10"}}},
        LayoutCase{"float children sit over the inset box and take no flow space",
                   L"<Window><HorizontalLayout inset='10,0,0,0' childpadding='3'>"
                   L"<Control name='a' width='16'/>"
                   L"<HorizontalLayout name='f' height='27' float='0,0,1,0'><Control name='fill'/>"
                   L"<Control name='btn' width='28'/></HorizontalLayout>"
                   L"<Control name='p' float='true' pos='5,6,15,26'/><Control "
                   L"name='b'/></HorizontalLayout></Window>",
                   200,
                   40,
                   {{L"a", "10,0,26,40"},
                    {L"b", "29,0,200,40"},
                    {L"f", "10,0,200,27"},
                    {L"fill", "10,0,172,27"},
                    {L"btn", "172,0,200,27"},
                    {L"p", "15,6,25,26"}}},
        LayoutCase{
            "a fixed cross size stays at the start after its padding",
            L"<Window><HorizontalLayout><Control name='logo' width='16' height='16' padding='0,5,0,0'/>"
            L"<Control name='rest' padding='2,3,4,5'/></HorizontalLayout></Window>",
            100,
            27,
            {{L"logo", "0,5,16,21"}, {L"rest", "18,3,96,22"}}},
        LayoutCase{"a max width holds a sharing child and the others share again",
                   L"<Window><HorizontalLayout><Control name='a' maxwidth='20'/><Control name='b'/>"
                   L"</HorizontalLayout></Window>",
                   100,
                   10,
                   {{L"a", "0,0,20,10"}, {L"b", "20,0,100,10"}}},
        LayoutCase{"a min width takes its share from the others",
                   L"<Window><HorizontalLayout><Control name='a' minwidth='70'/><Control name='b'/>"
                   L"<Control name='c'/></HorizontalLayout></Window>",
                   100,
                   10,
                   {{L"a", "0,0,70,10"}, {L"b", "70,0,85,10"}, {L"c", "85,0,100,10"}}},
        LayoutCase{"children that do not fit run on, sharing children get nothing",
                   L"<Window><HorizontalLayout><Control name='a' width='20'/><Control name='b' width='20'/>"
                   L"<Control name='c'/></HorizontalLayout></Window>",
                   30,
                   10,
                   {{L"a", "0,0,20,10"}, {L"b", "20,0,40,10"}, {L"c", "40,0,40,10"}}},
        LayoutCase{
            "an inset larger than the control leaves an empty box, never a negative one",
            L"<Window><VerticalLayout inset='30,30,30,30'><Control name='a'/></VerticalLayout></Window>",
            40,
            40,
            {{L"a", "30,30,30,30"}}},
        LayoutCase{
            "vertical: fixed heights, padding and an even share",
            L"<Window><VerticalLayout childpadding='1'><Control name='t' height='39' padding='0,150,0,0'/>"
            L"<Control name='u'/><Control name='v' width='30'/></VerticalLayout></Window>",
            60,
            300,
            {{L"t", "0,150,60,189"}, {L"u", "0,190,60,244"}, {L"v", "0,245,30,300"}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return CaseName(info.param.what); });

class SkinLayout : public kittest::KitResourceTest {};

TEST_F(SkinLayout, LoginWindowPlacesItsButtonsWhereItsArtFramesThem) {
  SetUpSkin();
  LaidOut w(L"login.xml", 1496, 775);
  ASSERT_TRUE(w.built);
  EXPECT_EQ(w.Pos(L"frame_minbtn"), "1280,150,1319,189");
  EXPECT_EQ(w.Pos(L"frame_closebtn"), "1319,150,1358,189");
  EXPECT_EQ(w.Pos(L"frame_homebtn"), "375,189,517,229");
  EXPECT_EQ(w.Pos(L"frame_paybtn"), "541,189,683,229");
  EXPECT_EQ(w.Pos(L"frame_servicebtn"), "707,189,849,229");
  EXPECT_EQ(w.Pos(L"frame_bbsbtn"), "873,189,1015,229");
  EXPECT_EQ(w.Pos(L"browserwnd"), "360,259,1024,671");
}

TEST_F(SkinLayout, MainWindowRightAlignsTheHeaderButtonsAndSkipsTheHiddenOne) {
  SetUpSkin();
  LaidOut w(L"main.xml", 800, 572);
  ASSERT_TRUE(w.built);
  EXPECT_EQ(w.Pos(L"header"), "0,0,800,27");
  EXPECT_EQ(w.Pos(L"title"), "29,0,329,27");
  EXPECT_EQ(w.Pos(L"closebtn"), "761,0,800,27");
  EXPECT_EQ(w.Pos(L"maxbtn"), "733,0,761,27");
  EXPECT_EQ(w.Pos(L"paybtn"), "452,3,497,24");
  EXPECT_EQ(w.Pos(L"bbsbtn"), "542,3,612,24");
  EXPECT_EQ(w.Pos(L"browserwnd"), "3,27,797,569");
}

TEST(LayoutUpdate, ChangingASizeWishRelaysTheTreeOnTheNextUpdate) {
  LaidOut w(
      L"<Window><HorizontalLayout><Control name='a' width='10'/><Control "
      L"name='b'/></HorizontalLayout></Window>",
      100, 10);
  EXPECT_FALSE(w.manager.UpdateLayout());
  w.manager.FindControl(L"a")->SetFixedWidth(40);
  EXPECT_TRUE(w.manager.IsUpdateNeeded());
  EXPECT_TRUE(w.manager.UpdateLayout());
  EXPECT_EQ(w.Pos(L"b"), "40,0,100,10");
  w.manager.FindControl(L"a")->SetVisible(false);
  w.manager.UpdateLayout();
  EXPECT_EQ(w.Pos(L"b"), "0,0,100,10");
  w.manager.SetClientSize(SIZE{60, 20});
  w.manager.UpdateLayout();
  EXPECT_EQ(w.Pos(L"b"), "0,0,60,20");
}

TEST(LayoutUpdate, NegativeSizesFromCodeBecomeZero) {
  CControlUI control;
  control.SetFixedWidth(-5);
  control.SetMinHeight(-1);
  EXPECT_EQ(control.GetFixedWidth(), 0);
  EXPECT_EQ(control.GetMinHeight(), 0);
  control.SetPos(RECT{10, 10, 5, 2});
  EXPECT_EQ(Show(control.GetPos()), "10,10,10,10");
}

TEST(LayoutRange, ARowLongerThanACoordinateKeepsItsOrderAndStopsAtTheFarthestPlace) {
  // 11,000 children of the largest size a skin can give, with the largest gap: the row is
  // 2.2 thousand million long, past what a LONG holds.
  constexpr int kChildren = 11000;
  constexpr long long kFarthest = 0x7FFFFFFF / 2;
  for (const bool bHorizontal : {true, false}) {
    std::wstring xml = bHorizontal ? L"<Window><HorizontalLayout name='row' childpadding='100000'>"
                                   : L"<Window><VerticalLayout name='row' childpadding='100000'>";
    for (int i = 0; i < kChildren; ++i) xml += bHorizontal ? L"<Control width='100000'/>" : L"<Control height='100000'/>";
    xml += L"<Control/>";  // shares what is left over: nothing
    xml += bHorizontal ? L"</HorizontalLayout></Window>" : L"</VerticalLayout></Window>";
    LaidOut w(xml.c_str(), 800, 600);
    ASSERT_TRUE(w.built);
    auto* pRow = static_cast<CContainerUI*>(w.manager.FindControl(L"row"));
    ASSERT_EQ(pRow->GetCount(), kChildren + 1);
    int nWrong = 0;
    for (int i = 0; i <= kChildren; ++i) {
      const RECT rc = pRow->GetItemAt(i)->GetPos();
      const long long nFrom = std::min<long long>(i * 200000LL, kFarthest);
      const long long nTo = i < kChildren ? std::min<long long>(i * 200000LL + 100000, kFarthest) : nFrom;
      const RECT expected = bHorizontal ? RECT{static_cast<LONG>(nFrom), 0, static_cast<LONG>(nTo), 600}
                                        : RECT{0, static_cast<LONG>(nFrom), 800, static_cast<LONG>(nTo)};
      if (Show(rc) != Show(expected) && nWrong++ < 3)
        ADD_FAILURE() << (bHorizontal ? "row" : "column") << " child " << i << " at " << Show(rc) << ", not "
                      << Show(expected);
    }
    EXPECT_EQ(nWrong, 0);
  }
}
