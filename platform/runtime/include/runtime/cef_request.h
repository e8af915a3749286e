// A resource request as the request callbacks see it.
#pragma once

#include <map>

#include "runtime/cef_base.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"

class CefRequest : public virtual CefBase {
 public:
  typedef std::multimap<CefString, CefString> HeaderMap;

  static CefRefPtr<CefRequest> Create();

  bool IsReadOnly() { return m_bReadOnly; }
  CefString GetURL() { return m_strUrl; }
  // Ignored on a read-only request.
  void SetURL(const CefString& url) {
    if (!m_bReadOnly) m_strUrl = url;
  }
  CefString GetMethod() { return m_strMethod; }
  void SetMethod(const CefString& method) {
    if (!m_bReadOnly) m_strMethod = method;
  }
  void GetHeaderMap(HeaderMap& headerMap) { headerMap = m_headers; }
  void SetHeaderMap(const HeaderMap& headerMap) {
    if (!m_bReadOnly) m_headers = headerMap;
  }
  CefString GetFirstPartyForCookies() { return m_strFirstParty; }
  void SetFirstPartyForCookies(const CefString& url) {
    if (!m_bReadOnly) m_strFirstParty = url;
  }

 protected:
  CefRequest() = default;

  CefString m_strUrl;
  CefString m_strMethod = "GET";
  HeaderMap m_headers;
  CefString m_strFirstParty;
  bool m_bReadOnly = false;

  IMPLEMENT_REFCOUNTING(CefRequest);
};
