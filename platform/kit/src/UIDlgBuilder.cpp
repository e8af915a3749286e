#include "kit/UIDlgBuilder.h"

#include <tinyxml.h>

#include <string>
#include <vector>

#include "TextUtf8.h"
#include "kit/UIAttribute.h"
#include "kit/UIButton.h"
#include "kit/UIContainer.h"
#include "kit/UILabel.h"
#include "kit/UILayout.h"
#include "kit/UIManager.h"
#include "kit/UIResourceManager.h"
#include "kit/UIXmlDepth.h"
#include "win32/strings.h"

namespace DuiLib {

namespace {

bool Is(LPCTSTR a, LPCTSTR b) { return _wcsicmp(a, b) == 0; }

// Elements of the Window element that describe the window rather than a control.
bool IsWindowResource(LPCTSTR pstrTag) {
  return Is(pstrTag, L"Font") || Is(pstrTag, L"Default") || Is(pstrTag, L"Image") || Is(pstrTag, L"Style") ||
         Is(pstrTag, L"Include");
}

CControlUI* CreateKitControl(LPCTSTR pstrClass) {
  if (Is(pstrClass, L"VerticalLayout")) return new CVerticalLayoutUI();
  if (Is(pstrClass, L"HorizontalLayout")) return new CHorizontalLayoutUI();
  if (Is(pstrClass, L"Container")) return new CContainerUI();
  if (Is(pstrClass, L"Button")) return new CButtonUI();
  if (Is(pstrClass, L"Label")) return new CLabelUI();
  if (Is(pstrClass, L"Control")) return new CControlUI();
  return nullptr;
}

class CBuilder {
 public:
  CBuilder(IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager)
      : m_pCallback(pCallback), m_pManager(pManager) {}

  CControlUI* BuildWindow(const TiXmlElement* pWindow, CControlUI* pParent) {
    if (m_pManager != nullptr) {
      for (const TiXmlAttribute* a = pWindow->FirstAttribute(); a != nullptr; a = a->Next()) {
        m_pManager->SetWindowAttribute(Utf8ToWide(a->Name()), Utf8ToWide(a->Value()));
      }
    }
    CControlUI* pRoot = nullptr;
    for (const TiXmlElement* e = pWindow->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
      const CDuiString sTag = Utf8ToWide(e->Value());
      if (Is(sTag, L"Font")) {
        AddFont(e);
      } else if (!IsWindowResource(sTag) && pRoot == nullptr) {
        // One tree per window: later control elements are ignored.
        pRoot = BuildControl(e, pParent);
      }
    }
    return pRoot;
  }

 private:
  void AddFont(const TiXmlElement* pFont) {
    if (m_pManager == nullptr) return;
    int id = -1;
    int nSize = 12;
    CDuiString sName;
    bool bBold = false, bUnderline = false, bItalic = false, bDefault = false, bShared = false;
    for (const TiXmlAttribute* a = pFont->FirstAttribute(); a != nullptr; a = a->Next()) {
      const CDuiString sKey = Utf8ToWide(a->Name());
      const CDuiString sValue = Utf8ToWide(a->Value());
      if (Is(sKey, L"id")) {
        if (!ParseInt(sValue, id)) id = -1;
      } else if (Is(sKey, L"name")) {
        sName = sValue;
      } else if (Is(sKey, L"size")) {
        if (!ParseInt(sValue, nSize)) nSize = 12;
      } else if (Is(sKey, L"bold")) {
        bBold = ParseBool(sValue);
      } else if (Is(sKey, L"underline")) {
        bUnderline = ParseBool(sValue);
      } else if (Is(sKey, L"italic")) {
        bItalic = ParseBool(sValue);
      } else if (Is(sKey, L"default")) {
        bDefault = ParseBool(sValue);
      } else if (Is(sKey, L"shared")) {
        bShared = ParseBool(sValue);
      }
    }
    if (nSize < 1) nSize = 12;
    if (id >= 0) m_pManager->AddFont(id, sName, nSize, bBold, bUnderline, bItalic, bShared);
    if (bDefault) m_pManager->SetDefaultFont(sName, nSize, bBold, bUnderline, bItalic, bShared);
  }

  CControlUI* BuildControl(const TiXmlElement* pElement, CControlUI* pParent) {
    const CDuiString sTag = Utf8ToWide(pElement->Value());
    CControlUI* pControl = m_pCallback != nullptr ? m_pCallback->CreateControl(sTag) : nullptr;
    if (pControl == nullptr) pControl = CreateKitControl(sTag);
    if (pControl == nullptr) pControl = new CControlUI();
    pControl->SetManager(m_pManager, pParent);
    for (const TiXmlAttribute* a = pElement->FirstAttribute(); a != nullptr; a = a->Next()) {
      pControl->SetAttribute(Utf8ToWide(a->Name()), Utf8ToWide(a->Value()));
    }
    auto* pContainer = static_cast<CContainerUI*>(pControl->GetInterface(L"Container"));
    if (pContainer != nullptr) {
      for (const TiXmlElement* e = pElement->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        CControlUI* pChild = BuildControl(e, pContainer);
        if (!pContainer->Add(pChild)) delete pChild;
      }
    }
    return pControl;
  }

  IDialogBuilderCallback* m_pCallback;
  CPaintManagerUI* m_pManager;
};

}  // namespace

CControlUI* CDialogBuilder::CreateFromUtf8(const char* pData, size_t nSize, IDialogBuilderCallback* pCallback,
                                           CPaintManagerUI* pManager, CControlUI* pParent) {
  if (pData == nullptr || nSize == 0 || nSize > kMaxLayoutSize) return nullptr;
  // TinyXML wants a terminated string; a stray NUL inside ends the text there.
  const std::string sText(pData, nSize);
  if (MeasureXmlDepth(sText.c_str(), kMaxDepth, EXmlEncoding::Utf8) < 0) return nullptr;
  TiXmlDocument doc;
  doc.Parse(sText.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc.Error()) return nullptr;
  const TiXmlElement* pWindow = doc.RootElement();
  if (pWindow == nullptr || _stricmp(pWindow->Value(), "Window") != 0) return nullptr;

  CBuilder builder(pCallback, pManager);
  auto* pContainer =
      pParent != nullptr ? static_cast<CContainerUI*>(pParent->GetInterface(L"Container")) : nullptr;
  CControlUI* pRoot = builder.BuildWindow(pWindow, pContainer);
  // Built for a container: the tree becomes its child.
  if (pRoot != nullptr && pContainer != nullptr && !pContainer->Add(pRoot)) {
    delete pRoot;
    pRoot = nullptr;
  }
  return pRoot;
}

CControlUI* CDialogBuilder::Create(LPCTSTR pstrXml, IDialogBuilderCallback* pCallback,
                                   CPaintManagerUI* pManager, CControlUI* pParent) {
  if (pstrXml == nullptr) return nullptr;
  LPCTSTR p = pstrXml;
  while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n') ++p;
  if (*p == L'<') {
    const std::string sText = WideToUtf8(p);
    return CreateFromUtf8(sText.data(), sText.size(), pCallback, pManager, pParent);
  }
  LPCTSTR pstrFile = CResourceManager::GetInstance()->GetXmlPath(pstrXml);
  std::vector<BYTE> data;
  if (!CPaintManagerUI::LoadResourceData(pstrFile != nullptr ? pstrFile : pstrXml, data)) return nullptr;
  return CreateFromUtf8(reinterpret_cast<const char*>(data.data()), data.size(), pCallback, pManager,
                        pParent);
}

}  // namespace DuiLib
