#include "kit/UIResourceManager.h"

#include <tinyxml.h>

#include <cwctype>
#include <string>
#include <vector>

#include "TextUtf8.h"
#include "kit/UIDlgBuilder.h"
#include "kit/UIManager.h"
#include "kit/UIXmlDepth.h"
#include "win32/strings.h"

namespace DuiLib {

namespace {

CResourceManager* g_pInstance = nullptr;

}  // namespace

CResourceManager::CResourceManager() {
  // The ids the windows ask for; res.xml may add more or point these elsewhere.
  AddXml(L"XML_LOGIN", L"login.xml");
  AddXml(L"XML_MAIN", L"main.xml");
  AddXml(L"XML_MSG", L"msg.xml");
  AddXml(L"XML_BROWSER", L"browser.xml");
}

CResourceManager* CResourceManager::GetInstance() {
  if (g_pInstance == nullptr) g_pInstance = new CResourceManager();
  return g_pInstance;
}

void CResourceManager::Release() {
  delete g_pInstance;
  g_pInstance = nullptr;
}

std::wstring CResourceManager::MakeKey(LPCTSTR pstrId) {
  std::wstring sKey(pstrId != nullptr ? pstrId : L"");
  for (wchar_t& ch : sKey) ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
  return sKey;
}

void CResourceManager::AddXml(LPCTSTR pstrId, LPCTSTR pstrPath) {
  if (pstrId == nullptr || *pstrId == L'\0' || pstrPath == nullptr || *pstrPath == L'\0') return;
  m_xmls[MakeKey(pstrId)] = pstrPath;
}

LPCTSTR CResourceManager::GetXmlPath(LPCTSTR pstrId) const {
  if (pstrId == nullptr) return nullptr;
  auto it = m_xmls.find(MakeKey(pstrId));
  return it == m_xmls.end() ? nullptr : it->second.GetData();
}

bool CResourceManager::LoadResource(LPCTSTR pstrXml) {
  m_bLoaded = false;
  std::vector<BYTE> data;
  if (!CPaintManagerUI::LoadResourceData(pstrXml, data) || data.empty()) return false;
  if (data.size() > CDialogBuilder::kMaxLayoutSize) return false;
  const std::string sText(reinterpret_cast<const char*>(data.data()), data.size());
  if (MeasureXmlDepth(sText.c_str(), CDialogBuilder::kMaxDepth, EXmlEncoding::Utf8) < 0) return false;
  TiXmlDocument doc;
  doc.Parse(sText.c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* pRes = doc.Error() ? nullptr : doc.RootElement();
  if (pRes == nullptr || _stricmp(pRes->Value(), "Res") != 0) return false;
  for (const TiXmlElement* e = pRes->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
    if (_stricmp(e->Value(), "Xml") != 0) continue;
    const char* pId = e->Attribute("id");
    const char* pPath = e->Attribute("path");
    if (pId != nullptr && pPath != nullptr) AddXml(Utf8ToWide(pId), Utf8ToWide(pPath));
  }
  m_bLoaded = true;
  return true;
}

}  // namespace DuiLib
