// The process-wide half of the paint manager: resource settings and shared fonts. Kept in
// one place so the static calls and every manager see the same state.
#pragma once

#include <map>
#include <vector>

#include "kit/DuiString.h"
#include "kit/UIDefine.h"
#include "kit/ZipArchive.h"

namespace DuiLib {

struct TResourceState {
  HINSTANCE hInstance = nullptr;
  CDuiString sResourcePath;
  int nResourceType = UILIB_FILE;
  CZipArchive zip;
  std::vector<BYTE> ownedZip;  // the bytes of a UILIB_ZIP file; memory zips stay the caller's
  std::map<int, TFontInfo> sharedFonts;
  TFontInfo sharedDefaultFont;
  bool bHasSharedDefaultFont = false;
};

// Main thread only, as all of the kit.
TResourceState& ResourceState();

}  // namespace DuiLib
