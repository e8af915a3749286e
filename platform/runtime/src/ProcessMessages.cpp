// The browser side of the renderer module's messages: process messages both ways, and the
// frame reports from which the runtime keeps its sub-frame objects.
#include <cstring>
#include <string>

#include "ProcessWire.h"
#include "RuntimeBrowser.h"

bool CRuntimeBrowser::OnUserMessage(WebKitUserMessage* pMessage) {
  const char* pszName = webkit_user_message_get_name(pMessage);
  GVariant* pParameters = webkit_user_message_get_parameters(pMessage);
  if (!pszName || m_bClosed) return FALSE;
  CefRefPtr<CRuntimeBrowser> self(this);
  CefRefPtr<CefClient> client = m_client;

  if (std::strcmp(pszName, kWireFrame) == 0) {
    OnFrameReport(pParameters);
    return TRUE;
  }
  SWireMessage wire;
  if (std::strcmp(pszName, kWireProcessMessage) != 0 || !WireDecodeMessage(pParameters, wire)) return FALSE;

  // The sender: the main frame, or the sub-frame the module reported before the frame's
  // first script could run. One not seen yet (a report lost to a frame that came and went
  // at once) is made from what the message says, so the receiver still learns its address.
  CefRefPtr<CRuntimeFrame> frame = m_mainFrame;
  if (!wire.bMainFrame) {
    const int64 nId = static_cast<int64>(wire.nFrameId);
    auto it = m_subFrames.find(nId);
    if (it == m_subFrames.end()) {
      it = m_subFrames.emplace(nId, new CRuntimeFrame(this, nId, m_mainFrame.get(), CefString(), CefString(wire.strFrameUrl)))
               .first;
      it->second->SetDocument(wire.nDocument);
    }
    frame = it->second;
  }
  // A message of a document the frame no longer holds (sent before a new one arrived, or by
  // a page the view has left) is not the frame's; the main frame's messages count only once
  // its new document has been announced, so the page that is going cannot speak for the one
  // that came.
  if (wire.nDocument == 0 || frame->Document() != wire.nDocument) return TRUE;
  // The frame reaches the client with the sending document's own address: it is the same
  // document, whose address may have moved within it (history.pushState) since it came.
  frame->SetURL(CefString(wire.strFrameUrl));
  client->OnProcessMessageReceived(this, frame.get(), PID_RENDERER, WireToProcessMessage(wire));
  return TRUE;
}

// "committed": a sub-frame has a new document (the runtime's load start, and its address);
// "document": the main frame has one (its load start came from the view); "loaded": the
// document's load event ran (load end); "gone": the frame was removed.
void CRuntimeBrowser::OnFrameReport(GVariant* pParameters) {
  if (!pParameters || !g_variant_is_of_type(pParameters, G_VARIANT_TYPE(kWireFrameType))) return;
  const gchar* pszEvent = nullptr;
  guint64 nFrameId = 0;
  guint64 nParentId = 0;
  guint64 nDocument = 0;
  const gchar* pszUrl = nullptr;
  gint32 nStatus = 0;
  g_variant_get(pParameters, "(&sttt&si)", &pszEvent, &nFrameId, &nParentId, &nDocument, &pszUrl, &nStatus);
  const int64 nId = static_cast<int64>(nFrameId);
  CefRefPtr<CefClient> client = m_client;

  if (std::strcmp(pszEvent, kWireFrameDocument) == 0) {
    m_mainFrame->SetDocument(nDocument);
    m_mainFrame->SetURL(CefString(pszUrl));
    return;
  }

  if (std::strcmp(pszEvent, kWireFrameGone) == 0) {
    auto it = m_subFrames.find(nId);
    if (it != m_subFrames.end()) {
      it->second->Detach();
      m_subFrames.erase(it);
    }
    return;
  }

  CefRefPtr<CRuntimeFrame> frame;
  auto it = m_subFrames.find(nId);
  if (it != m_subFrames.end()) {
    frame = it->second;
  } else if (std::strcmp(pszEvent, kWireFrameCommitted) == 0) {
    // The engine does not tell the renderer side a frame's parent; the one it names is the
    // main frame unless a known sub-frame was given.
    CefRefPtr<CefFrame> parent = m_mainFrame.get();
    auto parentIt = m_subFrames.find(static_cast<int64>(nParentId));
    if (parentIt != m_subFrames.end()) parent = parentIt->second.get();
    frame = new CRuntimeFrame(this, nId, parent, CefString(), CefString(pszUrl));
    m_subFrames.emplace(nId, frame);
  } else {
    return;  // the load end of a frame dropped with its parent's document
  }

  if (std::strcmp(pszEvent, kWireFrameCommitted) == 0) {
    const bool bNewAddress = frame->GetURL() != CefString(pszUrl) || it == m_subFrames.end();
    frame->SetURL(CefString(pszUrl));
    frame->SetDocument(nDocument);
    if (CefRefPtr<CefLoadHandler> handler = client->GetLoadHandler()) handler->OnLoadStart(this, frame.get());
    if (m_bClosed) return;
    if (bNewAddress)
      if (CefRefPtr<CefDisplayHandler> handler = client->GetDisplayHandler())
        handler->OnAddressChange(this, frame.get(), CefString(pszUrl));
  } else if (std::strcmp(pszEvent, kWireFrameLoaded) == 0) {
    if (nStatus == 0) nStatus = StatusOfRecentResource(pszUrl);
    if (CefRefPtr<CefLoadHandler> handler = client->GetLoadHandler())
      handler->OnLoadEnd(this, frame.get(), nStatus);
  }
}

int CRuntimeBrowser::StatusOfRecentResource(const char* pszUri) const {
  for (auto it = m_recentResources.rbegin(); it != m_recentResources.rend(); ++it) {
    const gchar* pszResourceUri = webkit_web_resource_get_uri(it->Get());
    if (!pszResourceUri || std::strcmp(pszResourceUri, pszUri) != 0) continue;
    WebKitURIResponse* pResponse = webkit_web_resource_get_response(it->Get());
    return pResponse ? static_cast<int>(webkit_uri_response_get_status_code(pResponse)) : 0;
  }
  return 0;
}

bool CRuntimeBrowser::SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) {
  // The browser process sends to its renderer only; the page's web process gets it in order
  // with the loads the view asked for.
  if (target_process != PID_RENDERER || !message || m_bClosed) return false;
  WebKitUserMessage* pMessage =
      webkit_user_message_new(kWireProcessMessage, WireEncodeMessage(message, 0, 0, std::string(), false));
  webkit_web_view_send_message_to_page(m_view.Get(), pMessage, nullptr, nullptr, nullptr);
  return true;
}

void CRuntimeBrowser::SendFrameCommand(const char* pszAction, int64 nFrameId, guint64 nDocument,
                                       const std::string& strText, const std::string& strUrl, int nLine) {
  if (m_bClosed) return;
  GVariant* pParameters = g_variant_new(kWireFrameCommandType, pszAction, static_cast<guint64>(nFrameId),
                                        nDocument, strText.c_str(), strUrl.c_str(), static_cast<gint32>(nLine));
  webkit_web_view_send_message_to_page(m_view.Get(), webkit_user_message_new(kWireFrameCommand, pParameters),
                                       nullptr, nullptr, nullptr);
}
