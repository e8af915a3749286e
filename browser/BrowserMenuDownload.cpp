// The context menu every browser of the client shows, and downloads.
#include "browser/BrowserHandler.h"
#include "win32/user.h"

void CBrowserHandler::OnBeforeContextMenu(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefContextMenuParams> params, CefRefPtr<CefMenuModel> model) {
  (void)browser;
  (void)frame;
  (void)params;
  if (!model) return;
  // Printing and the page's source are of no use to a player; everything else stays.
  if (model->IsVisible(MENU_ID_PRINT)) model->Remove(MENU_ID_PRINT);
  if (model->IsVisible(MENU_ID_VIEW_SOURCE)) model->Remove(MENU_ID_VIEW_SOURCE);
  model->AddItem(MENU_ID_REFRESH, L"刷新(&R)");
}

bool CBrowserHandler::OnContextMenuCommand(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                           CefRefPtr<CefContextMenuParams> params, int command_id,
                                           EventFlags event_flags) {
  (void)frame;
  (void)params;
  (void)event_flags;
  if (command_id != MENU_ID_REFRESH) return false;
  if (browser) browser->Reload();
  return true;
}

void CBrowserHandler::OnBeforeDownload(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                                       const CefString& suggested_name,
                                       CefRefPtr<CefBeforeDownloadCallback> callback) {
  (void)browser;
  (void)download_item;
  (void)suggested_name;
  // The player always chooses where a file goes: the save-as dialog proposes the suggested name.
  callback->Continue(CefString(), true);
}

void CBrowserHandler::OnDownloadUpdated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefDownloadItem> download_item,
                                        CefRefPtr<CefDownloadItemCallback> callback) {
  (void)browser;
  (void)callback;
  if (!download_item || !download_item->IsComplete()) return;
  const std::wstring strPath = download_item->GetFullPath().ToWString();
  MessageBoxW(nullptr, strPath.c_str(), L"下载完成", MB_OKCANCEL);
}
