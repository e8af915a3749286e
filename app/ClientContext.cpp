#include "app/ClientContext.h"

#include "app/BuiltinAddresses.h"

CClientContext* CClientContext::Instance() {
  // A function-local static: created at the first call and destroyed at process exit, after
  // the entry function has returned.
  static CClientContext s_context;
  return &s_context;
}

CClientContext::CClientContext() : m_pGate(std::make_shared<SGate>()) {
  m_pGate->pContext = this;
  m_strTokenUrl = BuiltinAddress(EBuiltinAddress::TokenService);
  m_strHeartbeatUrl = BuiltinAddress(EBuiltinAddress::Heartbeat);
  m_strHomeUrl = BuiltinAddress(EBuiltinAddress::OfficialSite);
  m_strServiceUrl = BuiltinAddress(EBuiltinAddress::CustomerService);
  m_strForumUrl = BuiltinAddress(EBuiltinAddress::Forum);
  m_strPayUrl = BuiltinAddress(EBuiltinAddress::Payment);
  m_strConfiguredPayUrl = BuiltinAddress(EBuiltinAddress::Payment);
}

CClientContext::~CClientContext() {
  // Waits at most for a worker's few field writes, which hold this lock; a worker still in
  // its request finds the gate closed when it gets an answer, and drops it.
  std::lock_guard<std::mutex> lock(m_pGate->mutex);
  m_pGate->pContext = nullptr;
}

void CClientContext::SetToken(LPCTSTR pszToken) {
  if (pszToken && *pszToken) m_strToken = pszToken;
}
