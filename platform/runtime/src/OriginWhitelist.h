// The runtime's cross-origin whitelist (runtime/cef_origin_whitelist.h) and how it reaches
// the engine: WebKit's CORS allowlist is a property of a whole web view, so a view gets the
// targets of the entries whose source is the origin of the address it shows or loads, and
// none while it is anywhere else. Any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class COriginWhitelist {
 public:
  static COriginWhitelist& Get();

  bool Add(const std::string& strSource, const std::string& strProtocol, const std::string& strDomain,
           bool bSubdomains);
  bool Remove(const std::string& strSource, const std::string& strProtocol, const std::string& strDomain,
              bool bSubdomains);
  void Clear();

  // The engine's URL patterns for a view at pszUrl; empty when no entry's source is its origin.
  std::vector<std::string> PatternsFor(const char* pszUrl) const;
  // The entries as "source>protocol://domain" ("*." before a domain with its sub-domains),
  // joined with ",", for the runtime's report.
  std::string Describe() const;

  // "scheme://host[:port]" with the scheme and host lower-cased and a default port left out;
  // empty for anything but an http(s) URL with a host.
  static std::string OriginOf(const char* pszUrl);

 private:
  struct SEntry {
    std::string strSource;  // as OriginOf gives it
    std::string strProtocol;
    std::string strDomain;
    bool bSubdomains;
    bool operator==(const SEntry&) const = default;
  };
  static bool Normalise(const std::string& strSource, const std::string& strProtocol, const std::string& strDomain,
                        bool bSubdomains, SEntry& out);

  mutable std::mutex m_mutex;
  std::vector<SEntry> m_entries;
};

// UI thread: gives every live browser the patterns for where it is now.
void ApplyOriginWhitelistToLiveBrowsers();
