// Reading the credentialed links the program hands to the system browser:
// "<token service>?uid=U&token=T&gourl=G", where G is the target, percent-encoded for payment.
#pragma once

#include <string>

#include "RequestFields.h"

namespace e2e {

// G as it stands in the link ("" when there is none).
inline std::string GoUrlRaw(const std::string& strLink) {
  const size_t n = strLink.find("&gourl=");
  return n == std::string::npos ? std::string() : strLink.substr(n + 7);
}

// G decoded once, as the token service reads it.
inline std::string GoUrl(const std::string& strLink) {
  for (const auto& [strName, strValue] : ParseQuery("gourl=" + GoUrlRaw(strLink)))
    if (strName == "gourl") return strValue;
  return std::string();
}

// True when nothing of an address's structure is left raw, so the target cannot spill into
// the link's own query.
inline bool IsEncoded(const std::string& strValue) {
  return !strValue.empty() && strValue.find_first_of(":/?&") == std::string::npos;
}

}  // namespace e2e
