#include "ContextMenuModel.h"

#include <string>

#include "BrowserRegistry.h"
#include "RuntimeBrowser.h"

namespace {

struct SActionCommand {
  WebKitContextMenuAction action;
  int nCommand;
};

// The engine's actions that have a command of the runtime. The others get ids of their own
// below the client's range. The engine has no print or view-source item.
const SActionCommand kActionCommands[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, MENU_ID_BACK},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, MENU_ID_FORWARD},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, MENU_ID_RELOAD},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, MENU_ID_STOPLOAD},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, MENU_ID_CUT},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, MENU_ID_COPY},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, MENU_ID_PASTE},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, MENU_ID_DELETE},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, MENU_ID_SELECT_ALL},
};
constexpr int kEngineCommandBase = 1000;

// "&x" marks the mnemonic in the runtime's labels, "_x" in GTK's; a doubled mark is the
// character itself.
std::string ToGtkLabel(const std::string& strLabel) {
  std::string out;
  for (size_t i = 0; i < strLabel.size(); ++i) {
    const char c = strLabel[i];
    if (c == '&') {
      if (i + 1 < strLabel.size() && strLabel[i + 1] == '&') {
        out += '&';
        ++i;
      } else {
        out += '_';
      }
    } else if (c == '_') {
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

std::string FromGtkLabel(const std::string& strLabel) {
  std::string out;
  for (size_t i = 0; i < strLabel.size(); ++i) {
    const char c = strLabel[i];
    if (c == '_') {
      if (i + 1 < strLabel.size() && strLabel[i + 1] == '_') {
        out += '_';
        ++i;
      } else {
        out += '&';
      }
    } else if (c == '&') {
      out += "&&";
    } else {
      out += c;
    }
  }
  return out;
}

CefString EngineLabel(WebKitContextMenuItem* pItem) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkAction* pAction = webkit_context_menu_item_get_action(pItem);
  const gchar* pszLabel = pAction ? gtk_action_get_label(pAction) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  return CefString(FromGtkLabel(pszLabel ? pszLabel : ""));
}

// A client item's activation names its browser by id: the menu may outlive the browser.
struct SClientCommand {
  int nBrowserId;
  int nCommand;
};

void OnClientItem(GSimpleAction*, GVariant*, gpointer pData) {
  const auto* pCommand = static_cast<const SClientCommand*>(pData);
  if (CRuntimeBrowser* pBrowser = FindLiveBrowser(pCommand->nBrowserId)) pBrowser->OnMenuCommand(pCommand->nCommand);
}

void FreeClientCommand(gpointer pData, GClosure*) { delete static_cast<SClientCommand*>(pData); }

}  // namespace

int CContextMenuModel::CommandOfAction(WebKitContextMenuAction action) {
  for (const SActionCommand& m : kActionCommands)
    if (m.action == action) return m.nCommand;
  return kEngineCommandBase + static_cast<int>(action);
}

CContextMenuParams::CContextMenuParams(WebKitHitTestResult* pHit, const GdkEvent* pEvent, const CefString& pageUrl)
    : m_strPage(pageUrl) {
  gdouble x = 0;
  gdouble y = 0;
  if (pEvent && gdk_event_get_coords(pEvent, &x, &y)) {
    m_nX = static_cast<int>(x);
    m_nY = static_cast<int>(y);
  }
  if (!pHit) return;
  int flags = CM_TYPEFLAG_PAGE;
  if (webkit_hit_test_result_context_is_link(pHit)) {
    flags |= CM_TYPEFLAG_LINK;
    m_strLink = CefString(webkit_hit_test_result_get_link_uri(pHit));
  }
  if (webkit_hit_test_result_context_is_image(pHit) || webkit_hit_test_result_context_is_media(pHit)) {
    flags |= CM_TYPEFLAG_MEDIA;
    const gchar* pszSource = webkit_hit_test_result_context_is_image(pHit) ? webkit_hit_test_result_get_image_uri(pHit)
                                                                           : webkit_hit_test_result_get_media_uri(pHit);
    m_strSource = CefString(pszSource);
  }
  if (webkit_hit_test_result_context_is_selection(pHit)) flags |= CM_TYPEFLAG_SELECTION;
  if (webkit_hit_test_result_context_is_editable(pHit)) {
    flags |= CM_TYPEFLAG_EDITABLE;
    m_bEditable = true;
  }
  m_flags = static_cast<TypeFlags>(flags);
}

CContextMenuModel::CContextMenuModel(WebKitContextMenu* pMenu, int nBrowserId)
    : m_menu(CGObjectRef<WebKitContextMenu>::Sink(pMenu)), m_nBrowserId(nBrowserId) {
  for (GList* pNode = webkit_context_menu_get_items(pMenu); pNode; pNode = pNode->next) {
    auto* pItem = static_cast<WebKitContextMenuItem*>(pNode->data);
    SItem item;
    item.engineItem = CGObjectRef<WebKitContextMenuItem>::Sink(pItem);
    if (webkit_context_menu_item_is_separator(pItem)) {
      item.type = MENUITEMTYPE_SEPARATOR;
      item.nCommand = -1;
    } else {
      item.nCommand = CommandOfAction(webkit_context_menu_item_get_stock_action(pItem));
      item.label = EngineLabel(pItem);
      if (webkit_context_menu_item_get_submenu(pItem)) item.type = MENUITEMTYPE_SUBMENU;
    }
    m_items.push_back(std::move(item));
  }
}

void CContextMenuModel::WriteBack() {
  WebKitContextMenu* pMenu = m_menu.Get();
  webkit_context_menu_remove_all(pMenu);
  for (SItem& item : m_items) {
    if (item.engineItem) {
      webkit_context_menu_append(pMenu, item.engineItem.Get());
      continue;
    }
    if (item.type == MENUITEMTYPE_SEPARATOR) {
      webkit_context_menu_append(pMenu, webkit_context_menu_item_new_separator());
      continue;
    }
    const std::string strName = "zq-menu-" + std::to_string(item.nCommand);
    // The menu item takes its own reference to the action.
    auto action = CGObjectRef<GSimpleAction>::Adopt(g_simple_action_new(strName.c_str(), nullptr));
    g_simple_action_set_enabled(action.Get(), item.bEnabled);
    g_signal_connect_data(action.Get(), "activate", G_CALLBACK(OnClientItem), new SClientCommand{m_nBrowserId, item.nCommand},
                          FreeClientCommand, GConnectFlags(0));
    const std::string strLabel = ToGtkLabel(item.label.ToString());
    webkit_context_menu_append(pMenu, webkit_context_menu_item_new_from_gaction(G_ACTION(action.Get()), strLabel.c_str(), nullptr));
  }
}

bool CContextMenuModel::Clear() {
  m_items.clear();
  return true;
}

bool CContextMenuModel::InsertSeparatorAt(int index) {
  if (index < 0 || index > GetCount()) return false;
  SItem item;
  item.type = MENUITEMTYPE_SEPARATOR;
  item.nCommand = -1;
  m_items.insert(m_items.begin() + index, std::move(item));
  return true;
}

bool CContextMenuModel::InsertItemAt(int index, int command_id, const CefString& label) {
  if (index < 0 || index > GetCount() || command_id < 0) return false;
  SItem item;
  item.nCommand = command_id;
  item.label = label;
  m_items.insert(m_items.begin() + index, std::move(item));
  return true;
}

bool CContextMenuModel::RemoveAt(int index) {
  if (!Valid(index)) return false;
  m_items.erase(m_items.begin() + index);
  return true;
}

int CContextMenuModel::GetIndexOf(int command_id) {
  if (command_id < 0) return -1;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].nCommand == command_id) return static_cast<int>(i);
  return -1;
}

int CContextMenuModel::GetCommandIdAt(int index) { return Valid(index) ? m_items[index].nCommand : -1; }

CefString CContextMenuModel::GetLabelAt(int index) { return Valid(index) ? m_items[index].label : CefString(); }

CefMenuModel::MenuItemType CContextMenuModel::GetTypeAt(int index) {
  return Valid(index) ? m_items[index].type : MENUITEMTYPE_NONE;
}

bool CContextMenuModel::SetVisible(int command_id, bool visible) {
  const int index = GetIndexOf(command_id);
  if (index < 0) return false;
  return visible || RemoveAt(index);
}

bool CContextMenuModel::IsEnabled(int command_id) {
  const int index = GetIndexOf(command_id);
  return index >= 0 && m_items[index].bEnabled;
}

// The engine's own items cannot be greyed out from here; the client's can.
bool CContextMenuModel::SetEnabled(int command_id, bool enabled) {
  const int index = GetIndexOf(command_id);
  if (index < 0 || m_items[index].engineItem) return false;
  m_items[index].bEnabled = enabled;
  return true;
}
