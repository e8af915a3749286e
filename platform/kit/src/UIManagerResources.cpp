// The paint manager's process-wide resource settings.
#include <cstdio>
#include <cwchar>

#include "TextUtf8.h"
#include "UIResourceState.h"
#include "kit/UIManager.h"
#include "win32/kernel.h"

namespace DuiLib {

namespace {

// No skin file comes near this; the cap keeps a wrong path (a device, a huge file) harmless.
constexpr long kMaxResourceFile = 64L * 1024L * 1024L;

bool ReadWholeFile(const CDuiString& sPath, std::vector<BYTE>& out) {
  out.clear();
  std::FILE* pFile = std::fopen(WideToUtf8(sPath).c_str(), "rb");
  if (pFile == nullptr) return false;
  bool bOk = false;
  if (std::fseek(pFile, 0, SEEK_END) == 0) {
    const long nSize = std::ftell(pFile);
    if (nSize >= 0 && nSize <= kMaxResourceFile && std::fseek(pFile, 0, SEEK_SET) == 0) {
      out.resize(static_cast<size_t>(nSize));
      bOk = out.empty() || std::fread(out.data(), 1, out.size(), pFile) == out.size();
    }
  }
  std::fclose(pFile);
  if (!bOk) out.clear();
  return bOk;
}

// Names are relative to the resource path unless they are absolute already.
CDuiString ResourceFilePath(LPCTSTR pstrName) {
  if (pstrName[0] == L'/') return CDuiString(pstrName);
  CDuiString sPath = ResourceState().sResourcePath;
  sPath += pstrName;
  sPath.Replace(L"\\", L"/");
  return sPath;
}

}  // namespace

TResourceState& ResourceState() {
  static TResourceState* s_pState = new TResourceState();  // never destroyed: used up to exit
  return *s_pState;
}

void CPaintManagerUI::SetInstance(HINSTANCE hInst) { ResourceState().hInstance = hInst; }

HINSTANCE CPaintManagerUI::GetInstance() { return ResourceState().hInstance; }

CDuiString CPaintManagerUI::GetInstancePath() {
  wchar_t szPath[MAX_PATH * 4] = {0};
  const DWORD n = GetModuleFileNameW(nullptr, szPath, MAX_PATH * 4);
  if (n == 0 || n >= MAX_PATH * 4) return CDuiString(L"./");
  wchar_t* pSlash = std::wcsrchr(szPath, L'/');
  if (pSlash == nullptr) return CDuiString(L"./");
  pSlash[1] = L'\0';
  return CDuiString(szPath);
}

void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
  CDuiString sPath(pStrPath);
  sPath.Replace(L"\\", L"/");
  if (!sPath.IsEmpty() && sPath.GetAt(sPath.GetLength() - 1) != L'/') sPath += L'/';
  ResourceState().sResourcePath = sPath;
}

const CDuiString& CPaintManagerUI::GetResourcePath() { return ResourceState().sResourcePath; }

bool CPaintManagerUI::SetResourceType(int nType) {
  if (nType < UILIB_FILE || nType > UILIB_ZIPRESOURCE) return false;
  ResourceState().nResourceType = nType;
  return true;
}

int CPaintManagerUI::GetResourceType() { return ResourceState().nResourceType; }

bool CPaintManagerUI::SetResourceZip(const void* pData, unsigned int nSize) {
  TResourceState& state = ResourceState();
  state.zip.Close();
  state.ownedZip.clear();
  return state.zip.Open(pData, nSize);
}

bool CPaintManagerUI::SetResourceZip(LPCTSTR pstrZipFile) {
  TResourceState& state = ResourceState();
  state.zip.Close();
  state.ownedZip.clear();
  if (pstrZipFile == nullptr || *pstrZipFile == L'\0') return false;
  if (!ReadWholeFile(ResourceFilePath(pstrZipFile), state.ownedZip)) return false;
  if (state.zip.Open(state.ownedZip.data(), static_cast<unsigned int>(state.ownedZip.size()))) {
    return true;
  }
  state.ownedZip.clear();
  return false;
}

bool CPaintManagerUI::LoadResourceData(LPCTSTR pstrName, std::vector<BYTE>& out) {
  out.clear();
  if (pstrName == nullptr || *pstrName == L'\0') return false;
  const TResourceState& state = ResourceState();
  switch (state.nResourceType) {
    case UILIB_FILE:
      return ReadWholeFile(ResourceFilePath(pstrName), out);
    case UILIB_ZIP:
    case UILIB_ZIPRESOURCE:
      return state.zip.Extract(pstrName, out);
    default:
      return false;
  }
}

void CPaintManagerUI::Term() {
  TResourceState& state = ResourceState();
  state.zip.Close();
  state.ownedZip.clear();
  state.ownedZip.shrink_to_fit();
  state.sharedFonts.clear();
  state.sharedDefaultFont = TFontInfo();
  state.bHasSharedDefaultFont = false;
}

}  // namespace DuiLib
