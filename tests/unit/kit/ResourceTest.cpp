#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "kit/UIManager.h"
#include "kit/UIResourceManager.h"
#include "support/WideText.h"

using namespace DuiLib;

namespace {

std::string AsString(const std::vector<BYTE>& v) { return std::string(v.begin(), v.end()); }

}  // namespace

class ResourceSettings : public kittest::KitResourceTest {};

TEST_F(ResourceSettings, InstanceAndPathsAreKeptWithATrailingSlash) {
  HINSTANCE hInst = reinterpret_cast<HINSTANCE>(0x1234);
  CPaintManagerUI::SetInstance(hInst);
  EXPECT_EQ(CPaintManagerUI::GetInstance(), hInst);
  CPaintManagerUI::SetInstance(nullptr);

  const std::wstring folder(CPaintManagerUI::GetInstancePath());
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), L'/');
  EXPECT_NE(folder.find(L"bin/"), std::wstring::npos);  // the test program's folder

  CPaintManagerUI::SetResourcePath(L"/opt/zq/skin");
  EXPECT_STREQ(CPaintManagerUI::GetResourcePath(), L"/opt/zq/skin/");
  CPaintManagerUI::SetResourcePath(L"C:\\zq\\skin\\");
  EXPECT_STREQ(CPaintManagerUI::GetResourcePath(), L"C:/zq/skin/");
  CPaintManagerUI::SetResourcePath(L"");
  EXPECT_STREQ(CPaintManagerUI::GetResourcePath(), L"");
}

TEST_F(ResourceSettings, OnlyKnownResourceTypesAreTaken) {
  EXPECT_TRUE(CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE));
  EXPECT_EQ(CPaintManagerUI::GetResourceType(), 4);
  EXPECT_FALSE(CPaintManagerUI::SetResourceType(0));
  EXPECT_FALSE(CPaintManagerUI::SetResourceType(5));
  EXPECT_EQ(CPaintManagerUI::GetResourceType(), 4);
}

TEST_F(ResourceSettings, MemoryArchiveServesEntriesByNameIgnoringCase) {
  UseSkinZip();
  std::vector<BYTE> data;
  ASSERT_TRUE(CPaintManagerUI::LoadResourceData(L"RES.XML", data));
  EXPECT_EQ(AsString(data), kittest::ReadFile(kittest::SkinFolder() + "res.xml"));
  ASSERT_TRUE(CPaintManagerUI::LoadResourceData(L"imgs\\1_n.png", data));
  EXPECT_EQ(AsString(data), kittest::ReadFile(kittest::SkinFolder() + "imgs/1_n.png"));
  EXPECT_FALSE(CPaintManagerUI::LoadResourceData(L"imgs/none.png", data));
  EXPECT_TRUE(data.empty());
}

TEST_F(ResourceSettings, FilesComeFromTheResourcePathOnlyForTypeOne) {
  SetUpSkin();
  std::vector<BYTE> data;
  ASSERT_TRUE(CPaintManagerUI::LoadResourceData(L"msg.xml", data));
  EXPECT_EQ(AsString(data), kittest::ReadFile(kittest::SkinFolder() + "msg.xml"));
  EXPECT_FALSE(CPaintManagerUI::LoadResourceData(L"nothing.xml", data));
  EXPECT_FALSE(CPaintManagerUI::LoadResourceData(L"", data));
  EXPECT_FALSE(CPaintManagerUI::LoadResourceData(nullptr, data));

  // The zip type without an archive finds nothing, though the files are there.
  CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);
  EXPECT_FALSE(CPaintManagerUI::LoadResourceData(L"msg.xml", data));
}

TEST_F(ResourceSettings, ACorruptArchiveIsRefusedAndFindsNothing) {
  UseSkinZip();
  const std::string junk = "PK\x05\x06 but nothing after it";
  EXPECT_FALSE(CPaintManagerUI::SetResourceZip(junk.data(), static_cast<unsigned int>(junk.size())));
  std::vector<BYTE> data;
  EXPECT_FALSE(CPaintManagerUI::LoadResourceData(L"res.xml", data));
}

TEST_F(ResourceSettings, AZipFileUnderTheResourcePathIsReadIntoMemory) {
  const std::string path = testing::TempDir() + "kit_skin_test.zip";
  {
    FILE* pFile = fopen(path.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    fwrite(kittest::SkinZip().data(), 1, kittest::SkinZip().size(), pFile);
    fclose(pFile);
  }
  const std::string folder = testing::TempDir();
  CPaintManagerUI::SetResourcePath(testtext::Wide(folder).c_str());
  CPaintManagerUI::SetResourceType(UILIB_ZIP);
  ASSERT_TRUE(CPaintManagerUI::SetResourceZip(L"kit_skin_test.zip"));
  std::remove(path.c_str());  // held in memory: the file is no longer needed
  std::vector<BYTE> data;
  EXPECT_TRUE(CPaintManagerUI::LoadResourceData(L"login.xml", data));
  EXPECT_FALSE(CPaintManagerUI::SetResourceZip(L"kit_missing.zip"));
}

TEST_F(ResourceSettings, AResourceListTheParserWouldMisreadIsRefused) {
  std::string deep = "<?x><Res>";
  for (int i = 0; i < 40000; ++i) deep += "<a>";
  // Archives stay alive for the whole test: the kit reads them where they are.
  std::vector<std::string> zips;
  for (const std::string& text : {std::string(24, ' ') + "\x3c\xea\x3e\xea",
                                  std::string("<Res><Xml id='XML_X' path='\xE4'/></Res>"), deep}) {
    zips.push_back(kittest::MakeZip({{"res.xml", text, true}}));
    ASSERT_TRUE(CPaintManagerUI::SetResourceZip(zips.back().data(), static_cast<unsigned int>(zips.back().size())));
    CPaintManagerUI::SetResourceType(UILIB_ZIPRESOURCE);
    CResourceManager* pResources = CResourceManager::GetInstance();
    EXPECT_FALSE(pResources->LoadResource()) << text.substr(0, 40);
    EXPECT_FALSE(pResources->IsLoaded());
    EXPECT_EQ(pResources->GetXmlPath(L"XML_X"), nullptr);
    EXPECT_STREQ(pResources->GetXmlPath(L"XML_MSG"), L"msg.xml");
  }
}
