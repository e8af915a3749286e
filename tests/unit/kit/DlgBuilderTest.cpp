#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "kit/UIlib.h"
#include "support/CaseName.h"
#include "win32/strings.h"

using namespace DuiLib;

namespace {

// Answers for the system's custom tags, remembering every tag it was asked about.
class CCustomTags : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(LPCTSTR pstrClass) override {
    asked.push_back(pstrClass);
    if (_wcsicmp(pstrClass, L"Wnd") == 0) return new CContainerUI();
    if (_wcsicmp(pstrClass, L"CefBrowser") == 0) return new CControlUI();
    return nullptr;
  }
  std::vector<std::wstring> asked;
};

std::string Repeat(const std::string& part, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += part;
  return s;
}

std::string Deep(int levels) {
  std::string s = "<Window>";
  for (int i = 0; i < levels; ++i) s += "<VerticalLayout>";
  for (int i = 0; i < levels; ++i) s += "</VerticalLayout>";
  return s + "</Window>";
}

}  // namespace

class SkinBuild : public kittest::KitResourceTest {};

TEST_F(SkinBuild, WindowAttributesOfEverySkinReachTheManager) {
  SetUpSkin();
  CPaintManagerUI login;
  ASSERT_TRUE(login.AttachDialog(CDialogBuilder::Create(L"login.xml", nullptr, &login)));
  EXPECT_EQ(login.GetInitSize().cx, 1496);
  EXPECT_EQ(login.GetMinInfo().cy, 775);
  EXPECT_EQ(login.GetCaptionRect().bottom, 775);
  EXPECT_TRUE(login.IsBackgroundTransparent());

  CPaintManagerUI main;
  ASSERT_TRUE(main.AttachDialog(CDialogBuilder::Create(L"main.xml", nullptr, &main)));
  EXPECT_EQ(main.GetSizeBox().right, 6);
  EXPECT_EQ(main.GetSizeBox().left, 4);
  EXPECT_EQ(main.GetRoundCorner().cx, 0);
  EXPECT_EQ(main.GetCaptionRect().bottom, 27);
  EXPECT_FALSE(main.IsBackgroundTransparent());
  ASSERT_NE(main.GetWindowAttribute(L"SIZEBOX"), nullptr);
  EXPECT_EQ(std::wstring(main.GetWindowAttribute(L"sizebox")), L"4,4,6,6");
  EXPECT_EQ(main.GetWindowAttribute(L"showdirty"), nullptr);
}

TEST_F(SkinBuild, FontsFillTheTableAndSharedOnesReachOtherManagers) {
  SetUpSkin();
  CPaintManagerUI main;
  ASSERT_TRUE(main.AttachDialog(CDialogBuilder::Create(L"main.xml", nullptr, &main)));
  EXPECT_TRUE(main.GetFontInfo(1210).bBold);
  EXPECT_EQ(main.GetDefaultFontInfo().iSize, 12);

  CPaintManagerUI msg;
  ASSERT_TRUE(msg.AttachDialog(CDialogBuilder::Create(L"msg.xml", nullptr, &msg)));
  EXPECT_EQ(std::wstring(msg.GetFontInfo(1).sFontName), L"微软雅黑");
  EXPECT_EQ(msg.GetFontInfo(1).iSize, 14);
  // The message box's own fonts stay its own; the shared bold font is seen by every window.
  EXPECT_TRUE(msg.HasFont(1210));
  EXPECT_FALSE(main.HasFont(1));
  // An unknown id falls back to the default font.
  EXPECT_EQ(std::wstring(msg.GetFontInfo(777).sFontName), L"微软雅黑");
  EXPECT_EQ(msg.GetFontInfo(777).iSize, 12);
}

TEST_F(SkinBuild, CustomTagsComeFromTheCallbackWhateverTheirCase) {
  SetUpSkin();
  CCustomTags tags;
  CPaintManagerUI login;
  ASSERT_TRUE(login.AttachDialog(CDialogBuilder::Create(L"login.xml", &tags, &login)));
  CControlUI* pWnd = login.FindControl(L"browserwnd");
  ASSERT_NE(pWnd, nullptr);
  EXPECT_NE(pWnd->GetInterface(L"Container"), nullptr);
  // The label inside the container the callback made is built.
  ASSERT_NE(login.FindControl(L"loading"), nullptr);
  EXPECT_EQ(login.FindControl(L"loading")->GetParent(), pWnd);
  EXPECT_NE(login.FindControl(L"frame_homebtn")->GetInterface(L"Button"), nullptr);

  CPaintManagerUI browser;
  ASSERT_TRUE(
      browser.AttachDialog(CDialogBuilder::Create(L"<Window><VERTICALLAYOUT><cefbrowser name='b'/>"
                                                  L"</VERTICALLAYOUT></Window>",
                                                  &tags, &browser)));
  EXPECT_NE(browser.FindControl(L"b"), nullptr);
  EXPECT_EQ(tags.asked.back(), L"cefbrowser");
}

TEST_F(SkinBuild, UnknownTagWithoutAnAnswerIsAPlainControlWithoutItsChildren) {
  SetUpSkin();
  CPaintManagerUI login;
  ASSERT_TRUE(login.AttachDialog(CDialogBuilder::Create(L"login.xml", nullptr, &login)));
  CControlUI* pWnd = login.FindControl(L"browserwnd");
  ASSERT_NE(pWnd, nullptr);
  EXPECT_STREQ(pWnd->GetClass(), L"Control");
  EXPECT_EQ(pWnd->GetFixedWidth(), 664);
  EXPECT_EQ(login.FindControl(L"loading"), nullptr);
}

TEST_F(SkinBuild, SkinIdsMapToTheirFilesAndResXmlCanAddMore) {
  SetUpSkin();
  CPaintManagerUI msg;
  ASSERT_TRUE(msg.AttachDialog(CDialogBuilder::Create(L"XML_MSG", nullptr, &msg)));
  EXPECT_NE(msg.FindControl(L"confirm_btn"), nullptr);

  CResourceManager* pResources = CResourceManager::GetInstance();
  EXPECT_TRUE(pResources->LoadResource());
  EXPECT_TRUE(pResources->IsLoaded());
  EXPECT_STREQ(pResources->GetXmlPath(L"xml_login"), L"login.xml");
  EXPECT_EQ(pResources->GetXmlPath(L"XML_NONE"), nullptr);
  EXPECT_FALSE(pResources->LoadResource(L"login.xml"));  // its root is not Res
  EXPECT_FALSE(pResources->LoadResource(L"missing.xml"));
}

TEST_F(SkinBuild, ResXmlEntriesExtendTheIdTable) {
  const std::string zip =
      kittest::MakeZip({{"res.xml", "<Res><Xml id='XML_ABOUT' path='about.xml'/></Res>", true},
                        {"about.xml", "<Window size='10,10'><Label name='who' text='x'/></Window>", true}});
  ASSERT_TRUE(CPaintManagerUI::SetResourceZip(zip.data(), static_cast<unsigned int>(zip.size())));
  CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml"));
  CPaintManagerUI about;
  ASSERT_TRUE(about.AttachDialog(CDialogBuilder::Create(L"xml_about", nullptr, &about)));
  EXPECT_NE(about.FindControl(L"who"), nullptr);
}

struct BadLayout {
  const char* what;
  std::string text;
};

void PrintTo(const BadLayout& b, std::ostream* os) { *os << b.what; }

class MalformedLayout : public ::testing::TestWithParam<BadLayout> {};

TEST_P(MalformedLayout, BuildsNothingAndLeavesTheManagerAsItWas) {
  CPaintManagerUI manager;
  const std::string& text = GetParam().text;
  CControlUI* pRoot = CDialogBuilder::CreateFromUtf8(text.data(), text.size(), nullptr, &manager);
  EXPECT_EQ(pRoot, nullptr);
  delete pRoot;
  EXPECT_EQ(manager.GetInitSize().cx, 0);
  EXPECT_EQ(manager.GetWindowAttribute(L"size"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedLayout,
    ::testing::Values(BadLayout{"empty", ""}, BadLayout{"not XML", "\x89PNG\r\n\x1a\n binary bytes"},
                      BadLayout{"unclosed element", "<Window size='5,5'><VerticalLayout></Window>"},
                      BadLayout{"unbalanced quote", "<Window size='5,5><Control/></Window>"},
                      BadLayout{"another root", "<Res size='5,5'><Control/></Res>"},
                      BadLayout{"nesting past the guard", Deep(100000)},
                      BadLayout{"nesting just past the limit", Deep(CDialogBuilder::kMaxDepth)},
                      // Long enough to live on the heap, where reading past it is seen.
                      BadLayout{"a UTF-8 sequence cut by the end", std::string(24, ' ') + "\x3c\xea\x3e\xea"},
                      BadLayout{"a UTF-8 sequence cut by markup", "<Window size='5,5'><Label text='\xEA'/></Window>"},
                      // The parser ends "<?x" at its first '>', so the nesting after it is real.
                      BadLayout{"nesting behind a processing instruction", "<?x><Window>" + Repeat("<a>", 40000)},
                      // "&#x</a>x1;" is one character reference to the parser: no element closes.
                      BadLayout{"nesting behind references that look like end tags",
                                "<Window>" + Repeat("<a>&#x</a>x1;", 40000)}),
    [](const ::testing::TestParamInfo<BadLayout>& info) { return CaseName(info.param.what); });

// One level short of the limit that "nesting just past the limit" above passes.
TEST(LayoutDepth, NestingUpToTheLimitBuilds) {
  const std::string ok = Deep(CDialogBuilder::kMaxDepth - 1);
  CControlUI* pRoot = CDialogBuilder::CreateFromUtf8(ok.data(), ok.size());
  EXPECT_NE(pRoot, nullptr);
  delete pRoot;
}

TEST(LayoutText, ATreeWithoutAManagerStillBuildsAndAWindowWithoutControlsBuildsNothing) {
  CControlUI* pRoot =
      CDialogBuilder::Create(L"<Window size='9,9'><Font id='1' size='20'/><Label name='a'/></Window>");
  ASSERT_NE(pRoot, nullptr);
  EXPECT_STREQ(pRoot->GetClass(), L"Label");
  EXPECT_EQ(pRoot->GetManager(), nullptr);
  delete pRoot;
  EXPECT_EQ(CDialogBuilder::Create(L"<Window><Font id='1' size='20'/></Window>"), nullptr);
  EXPECT_EQ(CDialogBuilder::Create(L"no_such_layout.xml"), nullptr);
}
