// The runtime's context menu in the runtime's terms: the engine's menu read into a model the
// client may change (items by command id, labels with "&" mnemonics), written back before
// the engine shows it.
#pragma once

#include <webkit2/webkit2.h>

#include <vector>

#include "win32/GObjectHolder.h"
#include "runtime/cef_context_menu_handler.h"
#include "runtime/cef_menu_model.h"

// Where the menu was asked for, read from the engine's hit test.
class CContextMenuParams : public CefContextMenuParams {
 public:
  CContextMenuParams(WebKitHitTestResult* pHit, const GdkEvent* pEvent, const CefString& pageUrl);

  int GetXCoord() override { return m_nX; }
  int GetYCoord() override { return m_nY; }
  TypeFlags GetTypeFlags() override { return m_flags; }
  CefString GetLinkUrl() override { return m_strLink; }
  CefString GetSourceUrl() override { return m_strSource; }
  CefString GetPageUrl() override { return m_strPage; }
  CefString GetFrameUrl() override { return m_strPage; }
  CefString GetSelectionText() override { return CefString(); }
  bool IsEditable() override { return m_bEditable; }

 private:
  int m_nX = 0;
  int m_nY = 0;
  TypeFlags m_flags = CM_TYPEFLAG_NONE;
  CefString m_strLink;
  CefString m_strSource;
  CefString m_strPage;
  bool m_bEditable = false;

  IMPLEMENT_REFCOUNTING(CContextMenuParams);
};

class CContextMenuModel : public CefMenuModel {
 public:
  // Reads the engine's menu. nBrowserId names the browser the client's own items report to.
  CContextMenuModel(WebKitContextMenu* pMenu, int nBrowserId);
  // Puts the items, as the client left them, back into the engine's menu.
  void WriteBack();

  bool Clear() override;
  int GetCount() override { return static_cast<int>(m_items.size()); }
  bool AddSeparator() override { return InsertSeparatorAt(GetCount()); }
  bool AddItem(int command_id, const CefString& label) override { return InsertItemAt(GetCount(), command_id, label); }
  bool AddCheckItem(int command_id, const CefString& label) override { return AddItem(command_id, label); }
  bool InsertSeparatorAt(int index) override;
  bool InsertItemAt(int index, int command_id, const CefString& label) override;
  bool Remove(int command_id) override { return RemoveAt(GetIndexOf(command_id)); }
  bool RemoveAt(int index) override;
  int GetIndexOf(int command_id) override;
  int GetCommandIdAt(int index) override;
  CefString GetLabel(int command_id) override { return GetLabelAt(GetIndexOf(command_id)); }
  CefString GetLabelAt(int index) override;
  MenuItemType GetType(int command_id) override { return GetTypeAt(GetIndexOf(command_id)); }
  MenuItemType GetTypeAt(int index) override;
  // An item is shown as long as it is in the menu; hiding one takes it out.
  bool IsVisible(int command_id) override { return GetIndexOf(command_id) >= 0; }
  bool IsVisibleAt(int index) override { return Valid(index); }
  bool SetVisible(int command_id, bool visible) override;
  bool IsEnabled(int command_id) override;
  bool SetEnabled(int command_id, bool enabled) override;

  // The command id the runtime gives one of the engine's own actions.
  static int CommandOfAction(WebKitContextMenuAction action);

 private:
  struct SItem {
    int nCommand = 0;
    CefString label;  // with "&" mnemonics
    MenuItemType type = MENUITEMTYPE_COMMAND;
    bool bEnabled = true;
    CGObjectRef<WebKitContextMenuItem> engineItem;  // the engine's own item, when it came from there
  };
  bool Valid(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }

  CGObjectRef<WebKitContextMenu> m_menu;
  int m_nBrowserId;
  std::vector<SItem> m_items;

  IMPLEMENT_REFCOUNTING(CContextMenuModel);
};
