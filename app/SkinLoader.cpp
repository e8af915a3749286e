#include "app/SkinLoader.h"

#include "kit/UIDefine.h"
#include "kit/UIManager.h"
#include "kit/UIResourceManager.h"
#include "win32/kernel.h"

using DuiLib::CPaintManagerUI;
using DuiLib::CResourceManager;

void LoadSkins() {
  CPaintManagerUI::SetResourceType(DuiLib::UILIB_ZIPRESOURCE);
  if (CPaintManagerUI::GetResourceType() != DuiLib::UILIB_ZIPRESOURCE) return;
  // The folder need not exist: every lookup is answered from the archive.
  CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + L"ZQGame/");

  HMODULE hModule = CPaintManagerUI::GetInstance();
  HRSRC hResource = FindResourceW(hModule, L"IDR_ZIPRES", L"ZIPRES");
  if (!hResource) return;
  HGLOBAL hData = LoadResource(hModule, hResource);
  if (hData) {
    DWORD dwSize = SizeofResource(hModule, hResource);
    if (dwSize > 0) {
      // The locked bytes stay valid for the life of the process; the kit reads them in place.
      CPaintManagerUI::SetResourceZip(LockResource(hData), dwSize);
      CResourceManager::GetInstance()->LoadResource(L"res.xml");
    }
  }
  FreeResource(hData);
}

void UnloadSkins() {
  CResourceManager::Release();
  CPaintManagerUI::Term();
}
