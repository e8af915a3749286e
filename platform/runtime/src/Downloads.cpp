// A download goes through the client as the runtime's do: OnBeforeDownload decides where it
// goes (a path, or the save-as dialog proposing the suggested name), OnDownloadUpdated hears
// of progress, completion and cancellation. Without a download handler nothing is downloaded.
#include "Downloads.h"

#include <string>
#include <utility>
#include <vector>

#include "BrowserRegistry.h"
#include "win32/GObjectHolder.h"
#include "RuntimeBrowser.h"
#include "runtime/cef_download_handler.h"
#include "win32/WindowGlue.h"

namespace {

const char kBrowserIdKey[] = "zq-runtime-browser-id";

class CRuntimeDownload : public CefDownloadItem, public CefBeforeDownloadCallback, public CefDownloadItemCallback {
 public:
  CRuntimeDownload(WebKitDownload* pDownload, int nBrowserId);

  // Engine events.
  bool OnDecideDestination(const char* pszSuggested);
  void OnReceivedData();
  void OnFinished();
  void OnFailed(const GError* pError);

  // CefDownloadItem
  bool IsValid() override { return true; }
  bool IsInProgress() override { return m_state == State::kInProgress; }
  bool IsComplete() override { return m_state == State::kComplete; }
  bool IsCanceled() override { return m_state == State::kCanceled; }
  int64 GetCurrentSpeed() override;
  int GetPercentComplete() override;
  int64 GetTotalBytes() override;
  int64 GetReceivedBytes() override { return static_cast<int64>(webkit_download_get_received_data_length(m_download.Get())); }
  CefString GetFullPath() override { return m_strPath; }
  uint32 GetId() override { return m_nId; }
  CefString GetURL() override;
  CefString GetOriginalUrl() override { return GetURL(); }
  CefString GetSuggestedFileName() override { return m_strSuggested; }
  CefString GetContentDisposition() override;
  CefString GetMimeType() override;

  // CefBeforeDownloadCallback
  void Continue(const CefString& download_path, bool show_dialog) override;
  // CefDownloadItemCallback
  void Cancel() override;

 private:
  enum class State { kInProgress, kComplete, kCanceled };
  CRuntimeBrowser* Browser() const { return FindLiveBrowser(m_nBrowserId); }
  void ReportUpdate();
  void Forget();
  std::string AskForPath(const std::string& strProposed);

  CGObjectRef<WebKitDownload> m_download;
  std::vector<CSignalConnection> m_signals;
  const int m_nBrowserId;
  const uint32 m_nId;
  State m_state = State::kInProgress;
  bool m_bDecided = false;
  CefString m_strSuggested;
  CefString m_strPath;

  IMPLEMENT_REFCOUNTING(CRuntimeDownload);
};

// The downloads under way: each holds itself here until it has finished or failed.
std::vector<CefRefPtr<CRuntimeDownload>>& Active() {
  static auto* s_pActive = new std::vector<CefRefPtr<CRuntimeDownload>>();
  return *s_pActive;
}

uint32 s_nLastDownloadId = 0;

CRuntimeDownload* Of(gpointer pData) { return static_cast<CRuntimeDownload*>(pData); }

// The person's download folder as it is set now. GLib reads the user folders once per
// process and keeps them; a folder changed while the program runs (user-dirs.dirs edited, or
// another configuration folder named) would otherwise go on proposing the old one, which
// may be gone. The platform's own lookup of a known folder reads the setting each time too.
const gchar* UserDownloadFolder() {
  g_reload_user_special_dirs_cache();
  return g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
}

gboolean DecideDestination(WebKitDownload*, gchar* pszSuggested, gpointer pData) {
  return Of(pData)->OnDecideDestination(pszSuggested);
}
void ReceivedData(WebKitDownload*, guint64, gpointer pData) { Of(pData)->OnReceivedData(); }
void Finished(WebKitDownload*, gpointer pData) { Of(pData)->OnFinished(); }
void Failed(WebKitDownload*, GError* pError, gpointer pData) { Of(pData)->OnFailed(pError); }

CRuntimeDownload::CRuntimeDownload(WebKitDownload* pDownload, int nBrowserId)
    : m_download(CGObjectRef<WebKitDownload>::Sink(pDownload)), m_nBrowserId(nBrowserId), m_nId(++s_nLastDownloadId) {
  m_signals.emplace_back(pDownload, "decide-destination", G_CALLBACK(DecideDestination), this);
  m_signals.emplace_back(pDownload, "received-data", G_CALLBACK(ReceivedData), this);
  m_signals.emplace_back(pDownload, "finished", G_CALLBACK(Finished), this);
  m_signals.emplace_back(pDownload, "failed", G_CALLBACK(Failed), this);
}

bool CRuntimeDownload::OnDecideDestination(const char* pszSuggested) {
  CefRefPtr<CRuntimeDownload> self(this);
  m_strSuggested = CefString(pszSuggested);
  CRuntimeBrowser* pBrowser = Browser();
  CefRefPtr<CefClient> client = pBrowser ? pBrowser->Client() : nullptr;
  CefRefPtr<CefDownloadHandler> handler = client ? client->GetDownloadHandler() : nullptr;
  if (!handler) {
    Cancel();
    return TRUE;
  }
  // The engine waits for the destination: now, if the client continues at once, or later.
  handler->OnBeforeDownload(pBrowser, this, m_strSuggested, this);
  return TRUE;
}

std::string CRuntimeDownload::AskForPath(const std::string& strProposed) {
  CRuntimeBrowser* pBrowser = Browser();
  HWND hWnd = pBrowser ? pBrowser->GetWindowHandle() : nullptr;
  GtkWindow* pOwner = hWnd ? Win32WindowGtkWindow(hWnd) : nullptr;
  GtkWidget* pDialog = gtk_file_chooser_dialog_new("Save File", pOwner, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                   GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* pChooser = GTK_FILE_CHOOSER(pDialog);
  gtk_file_chooser_set_do_overwrite_confirmation(pChooser, TRUE);
  if (g_path_is_absolute(strProposed.c_str())) {
    gtk_file_chooser_set_filename(pChooser, strProposed.c_str());
  } else {
    if (const gchar* pszFolder = UserDownloadFolder())
      gtk_file_chooser_set_current_folder(pChooser, pszFolder);
    gtk_file_chooser_set_current_name(pChooser, strProposed.c_str());
  }
  std::string strChosen;
  if (gtk_dialog_run(GTK_DIALOG(pDialog)) == GTK_RESPONSE_ACCEPT) {
    CGString path(gtk_file_chooser_get_filename(pChooser));
    if (path.Get()) strChosen = path.Get();
  }
  gtk_widget_destroy(pDialog);
  return strChosen;
}

void CRuntimeDownload::Continue(const CefString& download_path, bool show_dialog) {
  if (m_bDecided || m_state != State::kInProgress) return;
  m_bDecided = true;
  CefRefPtr<CRuntimeDownload> self(this);
  std::string strPath = download_path.ToString();
  if (show_dialog) {
    strPath = AskForPath(strPath.empty() ? m_strSuggested.ToString() : strPath);
    if (strPath.empty()) {
      Cancel();  // the person cancelled the dialog
      return;
    }
  } else if (strPath.empty()) {
    const gchar* pszFolder = UserDownloadFolder();
    CGString path(g_build_filename(pszFolder ? pszFolder : g_get_home_dir(), m_strSuggested.ToString().c_str(), nullptr));
    strPath = path.Get();
  }
  m_strPath = strPath;
  // The chooser has asked about overwriting already; a path given by the client is meant.
  webkit_download_set_allow_overwrite(m_download.Get(), TRUE);
  webkit_download_set_destination(m_download.Get(), strPath.c_str());
}

void CRuntimeDownload::Cancel() {
  if (m_state != State::kInProgress) return;
  CefRefPtr<CRuntimeDownload> self(this);
  // Also ends a download still waiting for its destination; no later Continue counts then.
  m_bDecided = true;
  webkit_download_cancel(m_download.Get());
}

void CRuntimeDownload::ReportUpdate() {
  CRuntimeBrowser* pBrowser = Browser();
  CefRefPtr<CefClient> client = pBrowser ? pBrowser->Client() : nullptr;
  if (CefRefPtr<CefDownloadHandler> handler = client ? client->GetDownloadHandler() : nullptr)
    handler->OnDownloadUpdated(pBrowser, this, this);
}

void CRuntimeDownload::OnReceivedData() {
  CefRefPtr<CRuntimeDownload> self(this);
  if (m_state == State::kInProgress && m_bDecided) ReportUpdate();
}

// The engine reports a failed download as finished too, right after the failure.
void CRuntimeDownload::OnFinished() {
  CefRefPtr<CRuntimeDownload> self(this);
  if (m_state == State::kInProgress) {
    m_state = State::kComplete;
    ReportUpdate();
  }
  Forget();
}

void CRuntimeDownload::OnFailed(const GError* pError) {
  (void)pError;
  CefRefPtr<CRuntimeDownload> self(this);
  if (m_state != State::kInProgress) return;
  m_state = State::kCanceled;
  ReportUpdate();
}

void CRuntimeDownload::Forget() {
  m_signals.clear();
  auto& active = Active();
  for (auto it = active.begin(); it != active.end(); ++it) {
    if (it->get() == this) {
      CefRefPtr<CRuntimeDownload> last = *it;
      active.erase(it);
      return;
    }
  }
}

int64 CRuntimeDownload::GetTotalBytes() {
  WebKitURIResponse* pResponse = webkit_download_get_response(m_download.Get());
  return pResponse ? static_cast<int64>(webkit_uri_response_get_content_length(pResponse)) : 0;
}

int CRuntimeDownload::GetPercentComplete() {
  if (m_state == State::kComplete) return 100;
  return GetTotalBytes() > 0 ? static_cast<int>(webkit_download_get_estimated_progress(m_download.Get()) * 100.0) : -1;
}

int64 CRuntimeDownload::GetCurrentSpeed() {
  const gdouble dSeconds = webkit_download_get_elapsed_time(m_download.Get());
  return dSeconds > 0 ? static_cast<int64>(static_cast<double>(GetReceivedBytes()) / dSeconds) : 0;
}

CefString CRuntimeDownload::GetURL() {
  WebKitURIRequest* pRequest = webkit_download_get_request(m_download.Get());
  return CefString(pRequest ? webkit_uri_request_get_uri(pRequest) : "");
}

CefString CRuntimeDownload::GetContentDisposition() {
  WebKitURIResponse* pResponse = webkit_download_get_response(m_download.Get());
  SoupMessageHeaders* pHeaders = pResponse ? webkit_uri_response_get_http_headers(pResponse) : nullptr;
  return CefString(pHeaders ? soup_message_headers_get_one(pHeaders, "Content-Disposition") : "");
}

CefString CRuntimeDownload::GetMimeType() {
  WebKitURIResponse* pResponse = webkit_download_get_response(m_download.Get());
  return CefString(pResponse ? webkit_uri_response_get_mime_type(pResponse) : "");
}

void DownloadStarted(WebKitWebContext*, WebKitDownload* pDownload, gpointer) {
  WebKitWebView* pView = webkit_download_get_web_view(pDownload);
  const int nBrowserId = pView ? GPOINTER_TO_INT(g_object_get_data(G_OBJECT(pView), kBrowserIdKey)) : 0;
  // A download of no browser of ours (none asked for one) is not carried out.
  if (!FindLiveBrowser(nBrowserId)) {
    webkit_download_cancel(pDownload);
    return;
  }
  Active().push_back(new CRuntimeDownload(pDownload, nBrowserId));
}

}  // namespace

void WatchDownloads(WebKitWebContext* pContext, WebKitWebView* pView, int nBrowserId) {
  g_object_set_data(G_OBJECT(pView), kBrowserIdKey, GINT_TO_POINTER(nBrowserId));
  static const char kWatchedKey[] = "zq-runtime-downloads-watched";
  if (g_object_get_data(G_OBJECT(pContext), kWatchedKey)) return;
  g_object_set_data(G_OBJECT(pContext), kWatchedKey, GINT_TO_POINTER(1));
  // Lives as long as the context: the handler holds no object of ours.
  g_signal_connect(pContext, "download-started", G_CALLBACK(DownloadStarted), nullptr);
}
