#include "app/ClientContext.h"

#include "app/BuiltinAddresses.h"

CClientContext* CClientContext::Instance() {
  // A function-local static: created at the first call and destroyed at process exit, after
  // the entry function has returned.
  static CClientContext s_context;
  return &s_context;
}

CClientContext::CClientContext() {
  m_strTokenUrl = BuiltinAddress(EBuiltinAddress::TokenService);
  m_strHeartbeatUrl = BuiltinAddress(EBuiltinAddress::Heartbeat);
  m_strHomeUrl = BuiltinAddress(EBuiltinAddress::OfficialSite);
  m_strServiceUrl = BuiltinAddress(EBuiltinAddress::CustomerService);
  m_strForumUrl = BuiltinAddress(EBuiltinAddress::Forum);
  m_strPayUrl = BuiltinAddress(EBuiltinAddress::Payment);
}

void CClientContext::SetToken(LPCTSTR pszToken) {
  if (pszToken && *pszToken) m_strToken = pszToken;
}
