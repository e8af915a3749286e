#include "RuntimeFrame.h"

#include <string>

#include "ProcessWire.h"
#include "RuntimeBrowser.h"
#include "runtime/cef_v8.h"

CRuntimeFrame::CRuntimeFrame(CRuntimeBrowser* pBrowser)
    : m_pBrowser(pBrowser), m_bMain(true), m_nIdentifier(0) {}

CRuntimeFrame::CRuntimeFrame(CRuntimeBrowser* pBrowser, int64 nIdentifier, CefRefPtr<CefFrame> parent,
                             const CefString& name, const CefString& url)
    : m_pBrowser(pBrowser), m_bMain(false), m_nIdentifier(nIdentifier), m_parent(parent),
      m_strName(name), m_strUrl(url) {}

void CRuntimeFrame::EditingCommand(const char* pszCommand) {
  // The engine runs editing commands in the focused frame, which is what a person at the
  // page acts on.
  if (m_pBrowser) webkit_web_view_execute_editing_command(m_pBrowser->View(), pszCommand);
}

void CRuntimeFrame::Undo() { EditingCommand(WEBKIT_EDITING_COMMAND_UNDO); }
void CRuntimeFrame::Redo() { EditingCommand(WEBKIT_EDITING_COMMAND_REDO); }
void CRuntimeFrame::Cut() { EditingCommand(WEBKIT_EDITING_COMMAND_CUT); }
void CRuntimeFrame::Copy() { EditingCommand(WEBKIT_EDITING_COMMAND_COPY); }
void CRuntimeFrame::Paste() { EditingCommand(WEBKIT_EDITING_COMMAND_PASTE); }
void CRuntimeFrame::Delete() { EditingCommand("Delete"); }
void CRuntimeFrame::SelectAll() { EditingCommand(WEBKIT_EDITING_COMMAND_SELECT_ALL); }

void CRuntimeFrame::LoadRequest(CefRefPtr<CefRequest> request) {
  if (request) LoadURL(request->GetURL());
}

void CRuntimeFrame::LoadURL(const CefString& url) {
  if (!m_pBrowser) return;
  if (m_bMain)
    webkit_web_view_load_uri(m_pBrowser->View(), url.ToString().c_str());
  else  // the view loads its main frame only; a sub-frame is navigated from inside
    m_pBrowser->SendFrameCommand(kWireFrameLoad, m_nIdentifier, kWireAnyDocument, std::string(), url.ToString(), 0);
}

void CRuntimeFrame::LoadString(const CefString& string_val, const CefString& url) {
  if (!m_pBrowser || !m_bMain) return;
  const std::string strUrl = url.ToString();
  // Alternate content keeps url as the page's address and leaves the history alone, as a
  // page shown in place of one that failed must.
  webkit_web_view_load_alternate_html(m_pBrowser->View(), string_val.ToString().c_str(), strUrl.c_str(),
                                      strUrl.empty() ? nullptr : strUrl.c_str());
}

void CRuntimeFrame::ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) {
  // The renderer module runs it in the frame's own window, where the engine's evaluation
  // takes the start line itself; the main frame goes there too: the view's own evaluation
  // would start a script engine in this process for nothing (2.7 MB, measured), the web
  // process having one already. It runs in the document the frame holds as far as this side
  // knows, and in no later one: an answer to a page must not reach the page that replaced it.
  if (m_pBrowser)
    m_pBrowser->SendFrameCommand(kWireFrameScript, m_bMain ? kWireMainFrameId : m_nIdentifier, m_nDocument,
                                 code.ToString(), script_url.ToString(), start_line);
}

// The committed document's address: the view's own address already names a load that has
// only begun, whose document may never arrive.
CefString CRuntimeFrame::GetURL() { return m_strUrl; }

CefRefPtr<CefBrowser> CRuntimeFrame::GetBrowser() { return m_pBrowser; }

CefRefPtr<CefV8Context> CRuntimeFrame::GetV8Context() { return nullptr; }
