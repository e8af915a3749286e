// This program carries the skin archive as the client does: every layout and image is found
// in it, with no skin folder on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/SkinLoader.h"
#include "kit/UIManager.h"
#include "kit/UIResourceManager.h"
#include "win32/kernel.h"

namespace {

using DuiLib::CPaintManagerUI;

class SkinArchive : public testing::Test {
 protected:
  void SetUp() override {
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    LoadSkins();
  }
  void TearDown() override { UnloadSkins(); }
};

TEST_F(SkinArchive, EveryLayoutAndTheImagesTheyNameAreFoundInTheArchive) {
  ASSERT_FALSE(std::filesystem::exists(CPaintManagerUI::GetResourcePath().GetData()))
      << "the skin folder must not exist for this test to mean anything";
  for (const wchar_t* pszName : {L"res.xml", L"login.xml", L"main.xml", L"msg.xml", L"browser.xml",
                                 L"imgs/main1.png", L"imgs/1_n.png", L"imgs/1_d.png",
                                 L"imgs/btn.png", L"sysbtn/btn_close_normal.png"}) {
    std::vector<BYTE> data;
    EXPECT_TRUE(CPaintManagerUI::LoadResourceData(pszName, data)) << "missing";
    EXPECT_FALSE(data.empty());
  }
  EXPECT_TRUE(DuiLib::CResourceManager::GetInstance()->IsLoaded());
  EXPECT_STREQ(DuiLib::CResourceManager::GetInstance()->GetXmlPath(L"XML_MSG"), L"msg.xml");
}

TEST_F(SkinArchive, ResourcePathIsTheProgramFolderFollowedByTheProductName) {
  EXPECT_EQ(CPaintManagerUI::GetResourcePath(), CPaintManagerUI::GetInstancePath() + L"ZQGame/");
  EXPECT_EQ(CPaintManagerUI::GetResourceType(), DuiLib::UILIB_ZIPRESOURCE);
}

TEST_F(SkinArchive, UnknownEntryIsNotFound) {
  std::vector<BYTE> data;
  EXPECT_FALSE(CPaintManagerUI::LoadResourceData(L"imgs/none.png", data));
  EXPECT_TRUE(data.empty());
}

}  // namespace
