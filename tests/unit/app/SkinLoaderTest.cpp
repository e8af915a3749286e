#include <gtest/gtest.h>

#include <vector>

#include "app/SkinLoader.h"
#include "kit/UIManager.h"
#include "win32/kernel.h"

namespace {

// This test program has no skin archive linked in: loading finds nothing and breaks nothing.
TEST(SkinLoader, ProgramWithoutTheArchiveLoadsNoSkinAndGoesOn) {
  DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
  LoadSkins();
  std::vector<BYTE> data;
  EXPECT_FALSE(DuiLib::CPaintManagerUI::LoadResourceData(L"login.xml", data));
  UnloadSkins();
  UnloadSkins();  // a second end is harmless
}

}  // namespace
