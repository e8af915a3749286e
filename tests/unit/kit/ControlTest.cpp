#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/UIlib.h"

using namespace DuiLib;

namespace {

// Counts destructions, so ownership shows.
class CCountedUI : public CControlUI {
 public:
  explicit CCountedUI(int* pDeleted) : m_pDeleted(pDeleted) {}
  ~CCountedUI() override { ++*m_pDeleted; }

 private:
  int* m_pDeleted;
};

class CRecorder : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    types.push_back(std::wstring(msg.sType.GetData()));
    senders.push_back(msg.pSender);
  }
  std::vector<std::wstring> types;
  std::vector<CControlUI*> senders;
};

// A tree root > mid > leaf, with leaf2 beside mid.
struct Tree {
  CVerticalLayoutUI* root = new CVerticalLayoutUI();
  CHorizontalLayoutUI* mid = new CHorizontalLayoutUI();
  CControlUI* leaf = new CControlUI();
  CControlUI* leaf2 = new CControlUI();
  Tree() {
    root->SetName(L"root");
    mid->SetName(L"Mid");
    leaf->SetName(L"Leaf");
    leaf2->SetName(L"leaf2");
    mid->Add(leaf);
    root->Add(mid);
    root->Add(leaf2);
  }
  ~Tree() { delete root; }
};

}  // namespace

TEST(ContainerOwnership, RemoveAndDestructionDeleteTheChildren) {
  int deleted = 0;
  auto* pContainer = new CContainerUI();
  auto* pA = new CCountedUI(&deleted);
  auto* pB = new CCountedUI(&deleted);
  EXPECT_TRUE(pContainer->Add(pA));
  EXPECT_TRUE(pContainer->Add(pB));
  EXPECT_FALSE(pContainer->Add(pA));  // already a child: not taken twice
  EXPECT_FALSE(pContainer->Add(nullptr));
  EXPECT_EQ(pContainer->GetCount(), 2);
  EXPECT_EQ(pContainer->GetItemAt(1), pB);
  EXPECT_EQ(pContainer->GetItemAt(2), nullptr);
  EXPECT_EQ(pContainer->GetItemAt(-1), nullptr);
  EXPECT_EQ(pA->GetParent(), pContainer);

  EXPECT_TRUE(pContainer->Remove(pA));
  EXPECT_EQ(deleted, 1);
  CControlUI stranger;
  EXPECT_FALSE(pContainer->Remove(&stranger));
  delete pContainer;
  EXPECT_EQ(deleted, 2);
}

TEST(ContainerVisibility, HidingAContainerHidesItsSubtreeAndKeepsTheChildrenOwnFlags) {
  Tree t;
  t.root->SetVisible(false);
  EXPECT_FALSE(t.leaf->IsVisible());
  EXPECT_TRUE(t.leaf->IsOwnVisible());
  EXPECT_FALSE(t.mid->IsVisible());

  t.leaf->SetVisible(false);
  t.root->SetVisible(true);
  EXPECT_TRUE(t.mid->IsVisible());
  EXPECT_FALSE(t.leaf->IsVisible());  // its own flag still says hidden
  t.leaf->SetVisible(true);
  EXPECT_TRUE(t.leaf->IsVisible());

  // A control added to a hidden container is hidden too.
  t.mid->SetVisible(false);
  auto* pLate = new CControlUI();
  t.mid->Add(pLate);
  EXPECT_FALSE(pLate->IsVisible());
  t.mid->SetVisible(true);
  EXPECT_TRUE(pLate->IsVisible());
}

TEST(ContainerSearch, FindsByNameThroughTheTreeIgnoringCase) {
  Tree t;
  EXPECT_EQ(t.root->FindControl(L"LEAF"), t.leaf);
  EXPECT_EQ(t.root->FindControl(L"mid"), t.mid);
  EXPECT_EQ(t.root->FindControl(L"Leaf2"), t.leaf2);
  EXPECT_EQ(t.root->FindControl(L"ROOT"), t.root);
  EXPECT_EQ(t.root->FindControl(L"nothing"), nullptr);
  EXPECT_EQ(t.root->FindControl(L""), nullptr);
  EXPECT_EQ(t.root->FindControl(nullptr), nullptr);
}

TEST(ContainerSearch, FindsTheTopmostVisibleControlUnderAPoint) {
  Tree t;
  t.root->SetPos(RECT{0, 0, 100, 100});
  EXPECT_EQ(t.root->FindControlAt(POINT{10, 10}), t.leaf);
  EXPECT_EQ(t.root->FindControlAt(POINT{10, 70}), t.leaf2);
  t.leaf->SetVisible(false);
  EXPECT_EQ(t.root->FindControlAt(POINT{10, 10}), t.mid);
  EXPECT_EQ(t.root->FindControlAt(POINT{200, 10}), nullptr);
}

TEST(ControlAttributes, SkinAttributesReachTheirSettersAndBadValuesKeepTheOldOnes) {
  CLabelUI label;
  label.SetAttribute(L"name", L"title");
  label.SetAttribute(L"width", L"300");
  label.SetAttribute(L"height", L"27");
  label.SetAttribute(L"padding", L"1,2,3,4");
  label.SetAttribute(L"textcolor", L"#FFEFEFEF");
  label.SetAttribute(L"bkcolor", L"#aa1f93e8");
  label.SetAttribute(L"bordersize", L"1");
  label.SetAttribute(L"bordercolor", L"#FF1f93e8");
  label.SetAttribute(L"font", L"1210");
  label.SetAttribute(L"text", L"苍岚剑途");
  label.SetAttribute(L"tooltip", L"tip");
  label.SetAttribute(L"userdata", L"u");
  label.SetAttribute(L"align", L"right");
  label.SetAttribute(L"valign", L"bottom");
  label.SetAttribute(L"textpadding", L"6,0,6,0");
  label.SetAttribute(L"unknownattribute", L"whatever");
  EXPECT_EQ(std::wstring(label.GetName()), L"title");
  EXPECT_EQ(label.GetFixedWidth(), 300);
  EXPECT_EQ(label.GetFixedHeight(), 27);
  EXPECT_EQ(label.GetPadding().bottom, 4);
  EXPECT_EQ(label.GetTextColor(), 0xFFEFEFEFu);
  EXPECT_EQ(label.GetBkColor(), 0xAA1F93E8u);
  EXPECT_EQ(label.GetBorderSize(), 1);
  EXPECT_EQ(label.GetBorderColor(), 0xFF1F93E8u);
  EXPECT_EQ(label.GetFont(), 1210);
  EXPECT_EQ(std::wstring(label.GetText()), L"苍岚剑途");
  EXPECT_EQ(std::wstring(label.GetToolTip()), L"tip");
  EXPECT_EQ(std::wstring(label.GetUserData()), L"u");
  EXPECT_EQ(label.GetTextStyle() & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM),
            static_cast<UINT>(DT_RIGHT | DT_BOTTOM));
  EXPECT_EQ(label.GetTextPadding().left, 6);

  label.SetAttribute(L"width", L"wide");
  label.SetAttribute(L"textcolor", L"red");
  label.SetAttribute(L"padding", L"1,2,3,4,5");
  label.SetAttribute(L"valign", L"center");  // the skins' other word for vcenter
  EXPECT_EQ(label.GetFixedWidth(), 300);
  EXPECT_EQ(label.GetTextColor(), 0xFFEFEFEFu);
  EXPECT_EQ(label.GetPadding().left, 1);
  EXPECT_EQ(label.GetTextStyle() & (DT_VCENTER | DT_BOTTOM), static_cast<UINT>(DT_VCENTER));
}

class ButtonEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    pButton = new CButtonUI();
    pButton->SetName(L"ok");
    manager.AttachDialog(pButton);
    manager.AddNotifier(&recorder);
    manager.SetClientSize(SIZE{50, 20});
    manager.UpdateLayout();
  }
  void Send(int type, LONG x, LONG y) {
    TEventUI event;
    event.Type = type;
    event.pSender = pButton;
    event.ptMouse = POINT{x, y};
    pButton->DoEvent(event);
  }
  CPaintManagerUI manager;
  CButtonUI* pButton = nullptr;
  CRecorder recorder;
};

TEST_F(ButtonEvents, PressAndReleaseOverTheButtonClicksOnce) {
  Send(UIEVENT_MOUSEENTER, 5, 5);
  EXPECT_TRUE(pButton->IsHot());
  Send(UIEVENT_BUTTONDOWN, 5, 5);
  EXPECT_TRUE(pButton->IsPushed());
  EXPECT_TRUE(recorder.types.empty());
  Send(UIEVENT_BUTTONUP, 5, 5);
  EXPECT_FALSE(pButton->IsPushed());
  ASSERT_EQ(recorder.types.size(), 1u);
  EXPECT_EQ(recorder.types[0], L"click");
  EXPECT_EQ(recorder.senders[0], pButton);
  Send(UIEVENT_MOUSELEAVE, 60, 5);
  EXPECT_FALSE(pButton->IsHot());
}

TEST_F(ButtonEvents, DraggingOffLooksReleasedAndReleasingOutsideDoesNotClick) {
  Send(UIEVENT_BUTTONDOWN, 5, 5);
  Send(UIEVENT_MOUSEMOVE, 70, 5);
  EXPECT_FALSE(pButton->IsPushed());
  Send(UIEVENT_MOUSEMOVE, 6, 6);
  EXPECT_TRUE(pButton->IsPushed());
  Send(UIEVENT_MOUSEMOVE, 70, 5);
  Send(UIEVENT_BUTTONUP, 70, 5);
  EXPECT_TRUE(recorder.types.empty());
  // A release without a press on the button is no click either.
  Send(UIEVENT_BUTTONUP, 5, 5);
  EXPECT_TRUE(recorder.types.empty());
}

TEST_F(ButtonEvents, DisabledButtonNeitherChangesStateNorClicks) {
  pButton->SetEnabled(false);
  Send(UIEVENT_MOUSEENTER, 5, 5);
  Send(UIEVENT_BUTTONDOWN, 5, 5);
  Send(UIEVENT_BUTTONUP, 5, 5);
  EXPECT_EQ(pButton->GetButtonState(), 0u);
  EXPECT_TRUE(recorder.types.empty());
  EXPECT_FALSE(pButton->Activate());
}

TEST_F(ButtonEvents, NotifierRemovedWhileNotifiedIsNotCalledAgain) {
  CRecorder second;
  struct CRemover : INotifyUI {
    CPaintManagerUI* pManager;
    INotifyUI* pVictim;
    void Notify(TNotifyUI&) override { pManager->RemoveNotifier(pVictim); }
  } remover;
  remover.pManager = &manager;
  remover.pVictim = &second;
  manager.RemoveNotifier(&recorder);
  manager.AddNotifier(&remover);
  manager.AddNotifier(&second);
  EXPECT_TRUE(pButton->Activate());
  EXPECT_TRUE(second.types.empty());
}

class MouseRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    manager.AttachDialog(
        CDialogBuilder::Create(L"<Window><HorizontalLayout name='row'><Button name='a' width='20'/>"
                               L"<Button name='b' width='20'/><Control/></HorizontalLayout></Window>",
                               nullptr, &manager));
    manager.AddNotifier(&recorder);
    manager.SetClientSize(SIZE{100, 20});
    manager.UpdateLayout();
    a = static_cast<CButtonUI*>(manager.FindControl(L"a"));
    b = static_cast<CButtonUI*>(manager.FindControl(L"b"));
  }
  CPaintManagerUI manager;
  CRecorder recorder;
  CButtonUI* a = nullptr;
  CButtonUI* b = nullptr;
};

TEST_F(MouseRouting, HoverFollowsThePointerAndLeavingTheWindowClearsIt) {
  manager.SendMouseEvent(UIEVENT_MOUSEMOVE, POINT{5, 5});
  EXPECT_TRUE(a->IsHot());
  EXPECT_EQ(manager.GetHotControl(), a);
  manager.SendMouseEvent(UIEVENT_MOUSEMOVE, POINT{25, 5});
  EXPECT_FALSE(a->IsHot());
  EXPECT_TRUE(b->IsHot());
  manager.SendMouseEvent(UIEVENT_MOUSELEAVE, POINT{-1, -1});
  EXPECT_FALSE(b->IsHot());
  EXPECT_EQ(manager.GetHotControl(), nullptr);
}

TEST_F(MouseRouting, APressedButtonKeepsTheMouseUntilReleasedAndClicksOnlyOverItself) {
  manager.SendMouseEvent(UIEVENT_MOUSEMOVE, POINT{25, 5});
  manager.SendMouseEvent(UIEVENT_BUTTONDOWN, POINT{25, 5});
  EXPECT_EQ(manager.GetCapturedControl(), b);
  manager.SendMouseEvent(UIEVENT_MOUSEMOVE, POINT{5, 5});
  EXPECT_FALSE(b->IsPushed());
  EXPECT_FALSE(a->IsHot());  // captured: the other button hears nothing
  manager.SendMouseEvent(UIEVENT_BUTTONUP, POINT{5, 5});
  EXPECT_TRUE(recorder.types.empty());
  EXPECT_TRUE(a->IsHot());  // hover catches up after the release
  EXPECT_EQ(manager.GetCapturedControl(), nullptr);

  manager.SendMouseEvent(UIEVENT_BUTTONDOWN, POINT{25, 5});
  manager.SendMouseEvent(UIEVENT_BUTTONUP, POINT{26, 6});
  ASSERT_EQ(recorder.senders.size(), 1u);
  EXPECT_EQ(recorder.senders[0], b);
}

TEST_F(MouseRouting, AControlDeletedWhileHotOrByItsOwnClickIsForgotten) {
  manager.SendMouseEvent(UIEVENT_MOUSEMOVE, POINT{5, 5});
  auto* pRow = static_cast<CContainerUI*>(manager.FindControl(L"row"));
  pRow->Remove(a);
  EXPECT_EQ(manager.GetHotControl(), nullptr);

  struct CCloser : INotifyUI {
    CContainerUI* pRow;
    void Notify(TNotifyUI& msg) override { pRow->Remove(msg.pSender); }
  } closer;
  closer.pRow = pRow;
  manager.AddNotifier(&closer);
  manager.UpdateLayout();
  const RECT rc = b->GetPos();
  const POINT pt = {rc.left + 2, rc.top + 2};
  manager.SendMouseEvent(UIEVENT_MOUSEMOVE, pt);
  manager.SendMouseEvent(UIEVENT_BUTTONDOWN, pt);
  manager.SendMouseEvent(UIEVENT_BUTTONUP, pt);
  EXPECT_EQ(manager.FindControl(L"b"), nullptr);
  EXPECT_EQ(manager.GetHotControl(), pRow);  // what is under the pointer now
  EXPECT_EQ(manager.GetCapturedControl(), nullptr);
  manager.RemoveNotifier(&closer);
}

// A click whose handler destroys the whole window takes the manager with it, while the
// manager is still delivering that click; ASan reports any touch of it afterwards.
TEST(MouseRoutingLifetime, AClickThatDestroysTheManagerEndsTheEventThere) {
  auto* pManager = new CPaintManagerUI();
  pManager->AttachDialog(CDialogBuilder::Create(
      L"<Window><HorizontalLayout><Button name='close' width='20'/></HorizontalLayout></Window>",
      nullptr, pManager));
  struct CDestroyer : INotifyUI {
    CPaintManagerUI* pManager = nullptr;
    int nClicks = 0;
    void Notify(TNotifyUI& msg) override {
      if (msg.sType != L"click") return;
      ++nClicks;
      delete pManager;
    }
  };
  // Two notifiers: the second must not hear of a click whose window is already gone.
  CDestroyer first, second;
  first.pManager = pManager;
  second.pManager = nullptr;
  pManager->AddNotifier(&first);
  pManager->AddNotifier(&second);
  pManager->SetClientSize(SIZE{100, 20});
  pManager->UpdateLayout();
  pManager->SendMouseEvent(UIEVENT_MOUSEMOVE, POINT{5, 5});
  pManager->SendMouseEvent(UIEVENT_BUTTONDOWN, POINT{5, 5});
  EXPECT_TRUE(pManager->SendMouseEvent(UIEVENT_BUTTONUP, POINT{5, 5}));
  EXPECT_EQ(first.nClicks, 1);
  EXPECT_EQ(second.nClicks, 0);
}
