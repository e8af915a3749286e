#include "RuntimeRequest.h"

namespace {

// The runtime's requests handed to callbacks are snapshots: changing them changes nothing.
class CReadOnlyRequest : public CefRequest {
 public:
  explicit CReadOnlyRequest(WebKitURIRequest* pRequest) {
    if (const gchar* pszUri = webkit_uri_request_get_uri(pRequest)) m_strUrl = pszUri;
    if (const gchar* pszMethod = webkit_uri_request_get_http_method(pRequest)) m_strMethod = pszMethod;
    if (SoupMessageHeaders* pHeaders = webkit_uri_request_get_http_headers(pRequest)) {
      SoupMessageHeadersIter it;
      soup_message_headers_iter_init(&it, pHeaders);
      const char* pszName = nullptr;
      const char* pszValue = nullptr;
      while (soup_message_headers_iter_next(&it, &pszName, &pszValue))
        m_headers.emplace(CefString(pszName), CefString(pszValue));
    }
    m_bReadOnly = true;
  }
};

}  // namespace

CefRefPtr<CefRequest> NewReadOnlyRequest(WebKitURIRequest* pRequest) {
  if (!pRequest) return CefRequest::Create();
  return new CReadOnlyRequest(pRequest);
}
