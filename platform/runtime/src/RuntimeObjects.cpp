// The runtime's plain objects: process messages, requests and the global request context.
#include "runtime/cef_process_message.h"
#include "runtime/cef_request.h"
#include "runtime/cef_request_context.h"
#include "RuntimeState.h"

CefProcessMessage::CefProcessMessage(const CefString& name)
    : m_strName(name), m_arguments(CefListValue::Create()) {}

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new CefProcessMessage(name);
}

CefRefPtr<CefProcessMessage> CefProcessMessage::Copy() {
  CefRefPtr<CefProcessMessage> copy = new CefProcessMessage(m_strName);
  const size_t nSize = m_arguments->GetSize();
  copy->m_arguments->SetSize(nSize);
  for (size_t i = 0; i < nSize; ++i) copy->m_arguments->SetString(i, m_arguments->GetString(i));
  return copy;
}

CefRefPtr<CefRequest> CefRequest::Create() { return new CefRequest(); }

CefRefPtr<CefRequestContext> CefRequestContext::GetGlobalContext() {
  // One object for the process: it only names the web context the runtime holds.
  static CefRequestContext* s_pGlobal = [] {
    auto* pContext = new CefRequestContext();
    pContext->AddRef();  // never released
    return pContext;
  }();
  return s_pGlobal;
}
