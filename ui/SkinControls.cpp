#include "ui/SkinControls.h"

#include "bridge/BrowserUI.h"
#include "kit/DuiString.h"
#include "ui/WndUI.h"

DuiLib::CControlUI* CreateSkinControl(LPCTSTR pstrClass) {
  if (!pstrClass) return nullptr;
  const DuiLib::CDuiString strClass(pstrClass);
  if (strClass.CompareNoCase(L"CefBrowser") == 0) return new CCefBrowserUI();
  if (strClass.CompareNoCase(L"Wnd") == 0) return new CWndUI();
  return nullptr;
}
