/*
 * Keeps the cross-origin permissions and turns them into the URL patterns a WebKit view takes. Add
 * and Remove pass their arguments through Normalise first, so stored entries can be matched by
 * plain equality. A change is made under m_mutex, then ApplySoon has the UI thread visit the live
 * browsers, each of which comes back through PatternsFor with its view's address. The free Cef
 * functions forward to the one shared instance.
 */
#include "OriginWhitelist.h"

#include <glib.h>

#include <algorithm>

#include "BrowserRegistry.h"
#include "win32/GObjectHolder.h"
#include "RuntimeBrowser.h"
#include "runtime/cef_origin_whitelist.h"
#include "runtime/cef_task.h"

namespace {

std::string Lower(std::string str) {
  for (char& ch : str) ch = g_ascii_tolower(ch);
  return str;
}

bool IsHttpScheme(const std::string& strScheme) { return strScheme == "http" || strScheme == "https"; }

// A host name or an IPv4 address (letters, digits, '-' and '.'), or an IPv6 address in
// brackets; nothing a URL pattern would read as a wildcard or a path.
bool IsDomain(const std::string& strDomain) {
  // The empty test comes first because front() and back() need a character.
  if (strDomain.empty() || strDomain.front() == '.' || strDomain.back() == '.') return false;
  // The size test rejects "[]" and also keeps a lone "[" from giving all_of a reversed range.
  if (strDomain.front() == '[')
    return strDomain.size() > 2 && strDomain.back() == ']' &&
           std::all_of(strDomain.begin() + 1, strDomain.end() - 1,
                       [](char ch) { return g_ascii_isxdigit(ch) || ch == ':' || ch == '.'; });
  return std::all_of(strDomain.begin(), strDomain.end(),
                     [](char ch) { return g_ascii_isalnum(ch) || ch == '-' || ch == '.'; });
}

class CApplyTask : public CefTask {
 public:
  void Execute() override { ApplyOriginWhitelistToLiveBrowsers(); }
  IMPLEMENT_REFCOUNTING(CApplyTask);
};

// Off the UI thread this only posts a task, so Add, Remove and Clear can return before the views
// have changed.
void ApplySoon() {
  if (CefCurrentlyOn(TID_UI))
    ApplyOriginWhitelistToLiveBrowsers();
  else
    CefPostTask(TID_UI, new CApplyTask());
}

}  // namespace

COriginWhitelist& COriginWhitelist::Get() {
  // Never destroyed: a worker may still ask while the program exits.
  static auto* s_pWhitelist = new COriginWhitelist();
  return *s_pWhitelist;
}

std::string COriginWhitelist::OriginOf(const char* pszUrl) {
  if (!pszUrl) return std::string();
  GUri* pUri = g_uri_parse(pszUrl, G_URI_FLAGS_NONE, nullptr);
  if (!pUri) return std::string();
  const std::string strScheme = Lower(g_uri_get_scheme(pUri) ? g_uri_get_scheme(pUri) : "");
  const std::string strHost = Lower(g_uri_get_host(pUri) ? g_uri_get_host(pUri) : "");
  const int nPort = g_uri_get_port(pUri);
  // The getters' strings belong to pUri, so they are copied above before it is released.
  g_uri_unref(pUri);
  if (!IsHttpScheme(strScheme) || strHost.empty()) return std::string();
  // GLib gives an IPv6 host without its brackets; origins carry them.
  std::string strOrigin = strScheme + "://" + (strHost.find(':') != std::string::npos ? "[" + strHost + "]" : strHost);
  const int nDefault = strScheme == "https" ? 443 : 80;
  // GLib reports a missing port as -1, which the first test leaves out along with 0.
  if (nPort > 0 && nPort != nDefault) strOrigin += ":" + std::to_string(nPort);
  return strOrigin;
}

bool COriginWhitelist::Normalise(const std::string& strSource, const std::string& strProtocol,
                                 const std::string& strDomain, bool bSubdomains, SEntry& out) {
  // An origin is scheme, host and port: "http://a/b" names a page, "http://u@a" a login.
  std::string strBare = strSource;
  if (!strBare.empty() && strBare.back() == '/') strBare.pop_back();
  const size_t nAuthority = strBare.find("://");
  // The search starts 3 characters on, past the "://" itself, whose slashes would otherwise match.
  if (nAuthority == std::string::npos || strBare.find_first_of("/?#@\\", nAuthority + 3) != std::string::npos)
    return false;
  out.strSource = OriginOf(strBare.c_str());
  out.strProtocol = Lower(strProtocol);
  out.strDomain = Lower(strDomain);
  out.bSubdomains = bSubdomains;
  return !out.strSource.empty() && IsHttpScheme(out.strProtocol) && IsDomain(out.strDomain);
}

bool COriginWhitelist::Add(const std::string& strSource, const std::string& strProtocol,
                           const std::string& strDomain, bool bSubdomains) {
  SEntry entry;
  if (!Normalise(strSource, strProtocol, strDomain, bSubdomains, entry)) return false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end()) return false;
    m_entries.push_back(entry);
  }
  // Must stay outside the lock: on the UI thread it runs at once and reaches PatternsFor, which
  // takes the same non-recursive mutex.
  ApplySoon();
  return true;
}

bool COriginWhitelist::Remove(const std::string& strSource, const std::string& strProtocol,
                              const std::string& strDomain, bool bSubdomains) {
  SEntry entry;
  if (!Normalise(strSource, strProtocol, strDomain, bSubdomains, entry)) return false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The sub-domain flag must be the one given to Add, or nothing matches and the result is
    // false.
    auto it = std::find(m_entries.begin(), m_entries.end(), entry);
    if (it == m_entries.end()) return false;
    m_entries.erase(it);
  }
  ApplySoon();
  return true;
}

void COriginWhitelist::Clear() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
  }
  ApplySoon();
}

std::vector<std::string> COriginWhitelist::PatternsFor(const char* pszUrl) const {
  std::vector<std::string> patterns;
  // A null address, or one that is not http(s), has an empty origin and so gets no patterns.
  const std::string strOrigin = OriginOf(pszUrl);
  if (strOrigin.empty()) return patterns;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const SEntry& entry : m_entries) {
    if (entry.strSource != strOrigin) continue;
    // The engine's patterns name a host without a port, so every port of the target is in.
    patterns.push_back(entry.strProtocol + "://" + entry.strDomain + "/*");
    if (entry.bSubdomains) patterns.push_back(entry.strProtocol + "://*." + entry.strDomain + "/*");
  }
  return patterns;
}

std::string COriginWhitelist::Describe() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::string strOut;
  for (const SEntry& entry : m_entries) {
    if (!strOut.empty()) strOut += ",";
    strOut += entry.strSource + ">" + entry.strProtocol + "://" + (entry.bSubdomains ? "*." : "") + entry.strDomain;
  }
  return strOut;
}

void ApplyOriginWhitelistToLiveBrowsers() {
  // A browser whose patterns come out as before leaves its view alone, so visiting them all after
  // each change costs little.
  for (const CefRefPtr<CRuntimeBrowser>& browser : LiveBrowsers()) browser->ApplyCrossOriginAllowlist();
}

bool CefAddCrossOriginWhitelistEntry(const CefString& source_origin, const CefString& target_protocol,
                                     const CefString& target_domain, bool allow_target_subdomains) {
  return COriginWhitelist::Get().Add(source_origin.ToString(), target_protocol.ToString(), target_domain.ToString(),
                                     allow_target_subdomains);
}

bool CefRemoveCrossOriginWhitelistEntry(const CefString& source_origin, const CefString& target_protocol,
                                        const CefString& target_domain, bool allow_target_subdomains) {
  return COriginWhitelist::Get().Remove(source_origin.ToString(), target_protocol.ToString(),
                                        target_domain.ToString(), allow_target_subdomains);
}

bool CefClearCrossOriginWhitelist() {
  COriginWhitelist::Get().Clear();
  return true;
}
