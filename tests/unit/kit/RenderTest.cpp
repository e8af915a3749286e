#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "KitTestSupport.h"
#include "kit/UIlib.h"

using namespace DuiLib;
using kittest::Canvas;
using kittest::ChannelDistance;
using kittest::Over;
using kittest::Premultiply;
using kittest::Rgba;

namespace {

Rgba Image(const char* name) {
  Rgba image;
  EXPECT_TRUE(kittest::DecodePng(kittest::ReadFile(kittest::SkinFolder() + name), image)) << name;
  return image;
}

class RenderFixture : public kittest::KitResourceTest {
 protected:
  void SetUp() override { UseSkinZip(); }

  // Builds the layout into the manager and paints it into a fresh canvas.
  bool Build(const wchar_t* xml) {
    return manager.AttachDialog(CDialogBuilder::Create(xml, nullptr, &manager));
  }
  Canvas Render(int cx, int cy) {
    Canvas canvas(cx, cy);
    EXPECT_TRUE(manager.RenderTo(canvas.bytes.data(), cx, cy, canvas.stride()));
    return canvas;
  }
  void Press(const wchar_t* name) {
    auto* pButton = static_cast<CButtonUI*>(manager.FindControl(name)->GetInterface(L"Button"));
    ASSERT_NE(pButton, nullptr);
    TEventUI event;
    event.Type = UIEVENT_BUTTONDOWN;
    event.pSender = pButton;
    const RECT rc = pButton->GetPos();
    event.ptMouse = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    pButton->DoEvent(event);
  }
  void Hover(const wchar_t* name) {
    CControlUI* pControl = manager.FindControl(name);
    TEventUI event;
    event.Type = UIEVENT_MOUSEENTER;
    event.pSender = pControl;
    pControl->DoEvent(event);
  }

  // How many pixels of the control's rectangle differ by more than one step from the image
  // drawn 1:1 (from its offset) over the background image.
  int Mismatches(const Canvas& canvas, const RECT& rc, const Rgba& image, int sx, int sy, const Rgba* pBack) {
    int bad = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
      for (int x = rc.left; x < rc.right; ++x) {
        const uint32_t back = pBack ? Premultiply(*pBack, x, y) : 0;
        const uint32_t want = Over(Premultiply(image, sx + x - rc.left, sy + y - rc.top), back);
        if (ChannelDistance(canvas.At(x, y), want) > 1) ++bad;
      }
    }
    return bad;
  }

  CPaintManagerUI manager;
};

}  // namespace

TEST_F(RenderFixture, LoginButtonsShowTheirNormalImagesAndThePushedImageOnceHomeIsPushed) {
  ASSERT_TRUE(Build(L"login.xml"));
  const Rgba back = Image("imgs/main1.png");
  struct {
    const wchar_t* name;
    const char* normal;
    const char* pushed;
  } const buttons[] = {{L"frame_homebtn", "imgs/1_n.png", "imgs/1_d.png"},
                       {L"frame_paybtn", "imgs/2_n.png", "imgs/2_d.png"},
                       {L"frame_servicebtn", "imgs/3_n.png", "imgs/3_d.png"},
                       {L"frame_bbsbtn", "imgs/4_n.png", "imgs/4_d.png"},
                       {L"frame_minbtn", "imgs/6_n.png", "imgs/6_d.png"},
                       {L"frame_closebtn", "imgs/7_n.png", "imgs/7_d.png"}};
  Canvas normal = Render(1496, 775);
  for (const auto& b : buttons) {
    const RECT rc = manager.FindControl(b.name)->GetPos();
    EXPECT_EQ(Mismatches(normal, rc, Image(b.normal), 0, 0, &back), 0) << b.pushed;
  }
  // The see-through window keeps the background's alpha where nothing covers it.
  EXPECT_EQ(normal.At(0, 0), Premultiply(back, 0, 0));
  EXPECT_EQ(normal.At(0, 0) >> 24, 0u);
  EXPECT_EQ(normal.At(700, 400), Premultiply(back, 700, 400));

  Press(L"frame_homebtn");
  Canvas pushed = Render(1496, 775);
  const RECT rcHome = manager.FindControl(L"frame_homebtn")->GetPos();
  EXPECT_EQ(Mismatches(pushed, rcHome, Image("imgs/1_d.png"), 0, 0, &back), 0);
  EXPECT_GT(Mismatches(pushed, rcHome, Image("imgs/1_n.png"), 0, 0, &back), 100);
  EXPECT_EQ(
      Mismatches(pushed, manager.FindControl(L"frame_paybtn")->GetPos(), Image("imgs/2_n.png"), 0, 0, &back),
      0);
}

TEST_F(RenderFixture, SpriteSourceRectanglesPickTheStateOfTheStrip) {
  ASSERT_TRUE(
      Build(L"<Window bktrans='true'><HorizontalLayout><Button name='b' width='28' height='27' "
            L"normalimage=\"file='imgs/minbtn.png' source='0,0,28,27'\" "
            L"hotimage=\"file='imgs/minbtn.png' source='0,27,28,54'\" "
            L"pushedimage=\"file='imgs/minbtn.png' source='0,54,28,81'\"/></HorizontalLayout></Window>"));
  const Rgba strip = Image("imgs/minbtn.png");
  const RECT rc = {0, 0, 28, 27};
  EXPECT_EQ(Mismatches(Render(40, 30), rc, strip, 0, 0, nullptr), 0);
  Hover(L"b");
  EXPECT_EQ(Mismatches(Render(40, 30), rc, strip, 0, 27, nullptr), 0);
  Press(L"b");
  Canvas pushed = Render(40, 30);
  EXPECT_EQ(Mismatches(pushed, rc, strip, 0, 54, nullptr), 0);
  EXPECT_GT(Mismatches(pushed, rc, strip, 0, 27, nullptr), 0);
  // Nothing beyond the button.
  EXPECT_EQ(pushed.At(30, 5), 0u);
}

TEST_F(RenderFixture, NineGridKeepsTheCornersExactWhileTheMiddleStretches) {
  ASSERT_TRUE(
      Build(L"<Window bktrans='true'><Control bkimage=\"file='imgs/bg.png' corner='7,28,7,3'\"/></Window>"));
  const Rgba bg = Image("imgs/bg.png");  // 120 x 64
  Canvas canvas = Render(300, 200);
  EXPECT_EQ(Mismatches(canvas, RECT{0, 0, 7, 28}, bg, 0, 0, nullptr), 0);
  EXPECT_EQ(Mismatches(canvas, RECT{293, 0, 300, 28}, bg, 113, 0, nullptr), 0);
  EXPECT_EQ(Mismatches(canvas, RECT{0, 197, 7, 200}, bg, 0, 61, nullptr), 0);
  EXPECT_EQ(Mismatches(canvas, RECT{293, 197, 300, 200}, bg, 113, 61, nullptr), 0);
  // The top band stretches only across: each of its rows keeps the colour of its source row
  // where that row is even.
  EXPECT_LE(ChannelDistance(canvas.At(150, 2), Premultiply(bg, 60, 2)), 2);
  // The middle covers the body.
  EXPECT_NE(canvas.At(150, 100) >> 24, 0u);
}

TEST_F(RenderFixture, NineGridWithAHoleLeavesTheMiddleUnpainted) {
  ASSERT_TRUE(
      Build(L"<Window bktrans='true'><Control bkimage=\"file='imgs/bg.png' corner='7,28,7,3' hole='true'\"/>"
            L"</Window>"));
  Canvas canvas = Render(300, 200);
  EXPECT_EQ(canvas.At(150, 100), 0u);
  EXPECT_NE(canvas.At(2, 100) >> 24, 0u);
}

TEST_F(RenderFixture, StretchedPlaqueKeepsItsFiveByFiveCorners) {
  ASSERT_TRUE(
      Build(L"<Window bktrans='true'><HorizontalLayout><Button width='70' height='21' "
            L"normalimage=\"file='imgs/btn.png' source='0,21,45,42' corner='5,5,5,5'\"/>"
            L"</HorizontalLayout></Window>"));
  const Rgba plaque = Image("imgs/btn.png");
  Canvas canvas = Render(80, 21);
  EXPECT_EQ(Mismatches(canvas, RECT{0, 0, 5, 5}, plaque, 0, 21, nullptr), 0);
  EXPECT_EQ(Mismatches(canvas, RECT{65, 16, 70, 21}, plaque, 40, 37, nullptr), 0);
  EXPECT_EQ(canvas.At(75, 10), 0u);
}

TEST_F(RenderFixture, ColourAndBorderFillTheirPixelsAndAnOpaqueWindowStartsBlack) {
  ASSERT_TRUE(
      Build(L"<Window><HorizontalLayout><Control width='20' height='10' bkcolor='#FF102030' "
            L"bordersize='2' bordercolor='#FFFF0000'/></HorizontalLayout></Window>"));
  Canvas canvas = Render(30, 10);
  EXPECT_EQ(canvas.At(0, 0), 0xFFFF0000u);
  EXPECT_EQ(canvas.At(1, 1), 0xFFFF0000u);
  EXPECT_EQ(canvas.At(19, 9), 0xFFFF0000u);
  EXPECT_EQ(canvas.At(2, 2), 0xFF102030u);
  EXPECT_EQ(canvas.At(17, 7), 0xFF102030u);
  EXPECT_EQ(canvas.At(25, 5), 0xFF000000u);
}

TEST_F(RenderFixture, ChildrenAreClippedToTheirParent) {
  ASSERT_TRUE(
      Build(L"<Window><HorizontalLayout><HorizontalLayout width='10' height='10'>"
            L"<Control float='true' pos='0,0,50,50' bkcolor='#FF00FF00'/></HorizontalLayout>"
            L"</HorizontalLayout></Window>"));
  Canvas canvas = Render(60, 60);
  EXPECT_EQ(canvas.At(5, 5), 0xFF00FF00u);
  EXPECT_EQ(canvas.At(15, 5), 0xFF000000u);
  EXPECT_EQ(canvas.At(5, 15), 0xFF000000u);
}

namespace {

// The bounding box of pixels that are not the black background.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

Ink FindInk(const Canvas& canvas) {
  Ink ink;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      if (canvas.At(x, y) == 0xFF000000u) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x + 1);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y + 1);
    }
  }
  return ink;
}

}  // namespace

TEST_F(RenderFixture, TextIsAlignedInsideTheLabelAndClippedToIt) {
  // Each layout in parentheses: one literal in pieces, not elements missing their commas.
  const wchar_t* layouts[] = {
      (L"<Window><HorizontalLayout><Control width='10'/><Label width='200' height='40' align='left' "
       L"valign='top' textcolor='#FFFFFFFF' text='确定'/></HorizontalLayout></Window>"),
      (L"<Window><HorizontalLayout><Control width='10'/><Label width='200' height='40' align='right' "
       L"valign='bottom' textcolor='#FFFFFFFF' text='确定'/></HorizontalLayout></Window>"),
      (L"<Window><HorizontalLayout><Control width='10'/><Label width='200' height='40' align='center' "
       L"valign='center' textcolor='#FFFFFFFF' text='确定'/></HorizontalLayout></Window>")};
  Ink inks[3];
  for (int i = 0; i < 3; ++i) {
    CPaintManagerUI::Term();
    UseSkinZip();
    ASSERT_TRUE(Build(layouts[i]));
    inks[i] = FindInk(Render(300, 60));
    ASSERT_GT(inks[i].count, 20) << i;
    EXPECT_GE(inks[i].left, 10) << i;
    EXPECT_LE(inks[i].right, 210) << i;
    EXPECT_LE(inks[i].bottom, 40) << i;
  }
  EXPECT_LT(inks[0].left, 15);
  EXPECT_LT(inks[0].top, 8);
  EXPECT_GT(inks[1].right, 200);
  EXPECT_GT(inks[1].bottom, 32);
  const int center = (inks[2].left + inks[2].right) / 2;
  EXPECT_NEAR(center, 110, 3);
  EXPECT_NEAR((inks[2].top + inks[2].bottom) / 2, 20, 4);
}

TEST_F(RenderFixture, AFaceTheMachineLacksDrawsWithTheCjkFace) {
  auto render = [this](const wchar_t* face) {
    CPaintManagerUI::Term();
    UseSkinZip();
    std::wstring xml = L"<Window><Font id='1' name='";
    xml += face;
    xml += L"' size='14'/><Label font='1' textcolor='#FFFFFFFF' text='提示 OK'/></Window>";
    EXPECT_TRUE(Build(xml.c_str()));
    return Render(120, 30).bytes;
  };
  const auto missing = render(L"微软雅黑");
  const auto cjk = render(L"Noto Sans CJK SC");
  EXPECT_EQ(missing, cjk);
  EXPECT_NE(missing, render(L"DejaVu Serif"));  // a face that exists is used, not replaced
}

TEST_F(RenderFixture, MissingImagesDrawNothingAndBadBuffersAreRefused) {
  ASSERT_TRUE(Build(L"<Window bktrans='true'><Control bkimage='imgs/none.png'/></Window>"));
  Canvas canvas = Render(10, 10);
  EXPECT_EQ(canvas.At(5, 5), 0u);
  SIZE sz = {0, 0};
  EXPECT_FALSE(manager.GetImageSize(L"imgs/none.png", sz));
  EXPECT_TRUE(manager.GetImageSize(L"IMGS/BTN.PNG", sz));
  EXPECT_EQ(sz.cx, 45);
  EXPECT_EQ(sz.cy, 63);

  EXPECT_FALSE(manager.RenderTo(nullptr, 10, 10, 40));
  EXPECT_FALSE(manager.RenderTo(canvas.bytes.data(), 10, 10, 39));
  EXPECT_FALSE(manager.RenderTo(canvas.bytes.data(), 0, 10, 40));
  CPaintManagerUI empty;
  EXPECT_FALSE(empty.RenderTo(canvas.bytes.data(), 10, 10, 40));
}

// The login window's background is large enough to be decoded on a thread of its own from
// the moment the skin is attached; the paint waits for that decode and draws exactly what a
// decode at the paint draws, also when the images were let go while it was under way.
TEST_F(RenderFixture, ABackgroundDecodedAheadPaintsAsOneDecodedAtThePaint) {
  ASSERT_TRUE(Build(L"login.xml"));
  const Canvas ahead = Render(1496, 775);

  CPaintManagerUI other;
  ASSERT_TRUE(other.AttachDialog(CDialogBuilder::Create(L"login.xml", nullptr, &other)));
  other.RemoveAllImages();
  Canvas atPaint(1496, 775);
  ASSERT_TRUE(other.RenderTo(atPaint.bytes.data(), 1496, 775, atPaint.stride()));
  EXPECT_TRUE(ahead.bytes == atPaint.bytes);
  EXPECT_NE(ahead.At(748, 700), 0u);  // the background is there at all
}

TEST_F(RenderFixture, MessageBoxPaintsItsFrameBarAndPlaqueButtons) {
  ASSERT_TRUE(Build(L"XML_MSG"));
  Canvas canvas = Render(400, 195);
  EXPECT_EQ(canvas.At(0, 100), 0xFF1F93E8u);  // the 1 px border, where no child covers it
  EXPECT_EQ(canvas.At(399, 194), 0xFF1F93E8u);
  EXPECT_EQ(canvas.At(200, 100), 0xFFFFFFFFu);  // the white body
  // The bar's see-through azure over the white body.
  const uint32_t azure =
      0xAA000000u | (0x1Fu * 0xAA / 255 << 16) | (0x93u * 0xAA / 255 << 8) | (0xE8u * 0xAA / 255);
  EXPECT_LE(ChannelDistance(canvas.At(200, 20), Over(azure, 0xFFFFFFFFu)), 2);

  // 确定 at 190..265 x 145..175: its plaque is drawn 1:1 over white; the corners carry no text.
  const RECT rcConfirm = manager.FindControl(L"confirm_btn")->GetPos();
  ASSERT_EQ(rcConfirm.left, 190);
  ASSERT_EQ(rcConfirm.top, 145);
  const Rgba plaque = Image("button_normal.png");
  Rgba white;
  white.width = 400;
  white.height = 195;
  white.pixels.assign(400 * 195 * 4, 255);
  EXPECT_EQ(Mismatches(canvas, RECT{190, 145, 200, 150}, plaque, 0, 0, &white), 0);
  EXPECT_EQ(Mismatches(canvas, RECT{255, 170, 265, 175}, plaque, 65, 25, &white), 0);
  // Its grey words sit in the middle.
  EXPECT_GT(Mismatches(canvas, RECT{215, 152, 240, 168}, plaque, 25, 7, &white), 20);
}
