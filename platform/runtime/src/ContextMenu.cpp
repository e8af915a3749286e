// The context menu: the client changes the engine's menu before it shows, and hears of the
// items it added when one is chosen.
#include "BrowserRegistry.h"
#include "ContextMenuModel.h"
#include "RuntimeBrowser.h"

namespace {

// The client shows the menu itself and answers with the command chosen, if any.
class CRunMenuCallback : public CefRunContextMenuCallback {
 public:
  explicit CRunMenuCallback(int nBrowserId) : m_nBrowserId(nBrowserId) {}
  void Continue(int command_id, cef_event_flags_t event_flags) override {
    (void)event_flags;
    if (CRuntimeBrowser* pBrowser = FindLiveBrowser(m_nBrowserId)) pBrowser->OnMenuCommand(command_id);
  }
  void Cancel() override {}

 private:
  int m_nBrowserId;
  IMPLEMENT_REFCOUNTING(CRunMenuCallback);
};

}  // namespace

bool CRuntimeBrowser::OnContextMenu(WebKitContextMenu* pMenu, GdkEvent* pEvent, WebKitHitTestResult* pHit) {
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;
  CefRefPtr<CefContextMenuHandler> handler = client->GetContextMenuHandler();
  if (!handler) return FALSE;  // the engine's menu as it is
  const gchar* pszUri = webkit_web_view_get_uri(m_view.Get());
  m_menuParams = new CContextMenuParams(pHit, pEvent, CefString(pszUri));
  CefRefPtr<CContextMenuModel> model = new CContextMenuModel(pMenu, m_nId);
  handler->OnBeforeContextMenu(this, m_mainFrame.get(), m_menuParams, model.get());
  if (m_bClosed) return TRUE;
  model->WriteBack();
  if (handler->RunContextMenu(this, m_mainFrame.get(), m_menuParams, model.get(), new CRunMenuCallback(m_nId)))
    return TRUE;
  return model->GetCount() == 0;  // an empty menu is not shown
}

void CRuntimeBrowser::OnContextMenuDismissed() {
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;
  if (CefRefPtr<CefContextMenuHandler> handler = client->GetContextMenuHandler())
    handler->OnContextMenuDismissed(this, m_mainFrame.get());
}

// An item the client added was chosen (the engine carries out its own items itself). Unless
// the client takes it, a runtime command is carried out as the runtime would.
void CRuntimeBrowser::OnMenuCommand(int nCommand) {
  if (m_bClosed) return;
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;
  if (CefRefPtr<CefContextMenuHandler> handler = client->GetContextMenuHandler()) {
    if (handler->OnContextMenuCommand(this, m_mainFrame.get(), m_menuParams, nCommand, EVENTFLAG_NONE)) return;
  }
  if (m_bClosed) return;
  switch (nCommand) {
    case MENU_ID_BACK: GoBack(); break;
    case MENU_ID_FORWARD: GoForward(); break;
    case MENU_ID_RELOAD: Reload(); break;
    case MENU_ID_RELOAD_NOCACHE: ReloadIgnoreCache(); break;
    case MENU_ID_STOPLOAD: StopLoad(); break;
    case MENU_ID_UNDO: m_mainFrame->Undo(); break;
    case MENU_ID_REDO: m_mainFrame->Redo(); break;
    case MENU_ID_CUT: m_mainFrame->Cut(); break;
    case MENU_ID_COPY: m_mainFrame->Copy(); break;
    case MENU_ID_PASTE: m_mainFrame->Paste(); break;
    case MENU_ID_DELETE: m_mainFrame->Delete(); break;
    case MENU_ID_SELECT_ALL: m_mainFrame->SelectAll(); break;
    default: break;
  }
}
