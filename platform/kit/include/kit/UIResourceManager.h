// The skin's resource index (res.xml): a process-wide object that start-up creates with
// GetInstance, fills with LoadResource once the resource type is set, and destroys with
// Release at the end.
//
// res.xml's root element is Res. Its children may name layouts by id,
// <Xml id="XML_MSG" path="msg.xml"/>; the ids every skin has are known without it.
#pragma once

#include <map>
#include <string>

#include "kit/DuiString.h"
#include "win32/types.h"

namespace DuiLib {

class CResourceManager {
 public:
  static CResourceManager* GetInstance();
  // Destroys the instance; a later GetInstance makes a fresh one.
  static void Release();

  // Reads the index from a resource ("res.xml" by default). False when it is missing, is
  // not XML, is one the layout builder would refuse (too large, too deep, a UTF-8 sequence
  // cut short) or its root is not Res; the built-in layout ids stay usable either way.
  bool LoadResource(LPCTSTR pstrXml = L"res.xml");
  bool IsLoaded() const { return m_bLoaded; }

  // The file of a layout id ("XML_MSG" -> "msg.xml"), case ignored; null when unknown.
  LPCTSTR GetXmlPath(LPCTSTR pstrId) const;
  void AddXml(LPCTSTR pstrId, LPCTSTR pstrPath);

 private:
  CResourceManager();
  ~CResourceManager() = default;
  CResourceManager(const CResourceManager&) = delete;
  CResourceManager& operator=(const CResourceManager&) = delete;

  static std::wstring MakeKey(LPCTSTR pstrId);

  std::map<std::wstring, CDuiString> m_xmls;  // keys upper-cased
  bool m_bLoaded = false;
};

}  // namespace DuiLib
