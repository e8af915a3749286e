#include "app/UrlHost.h"

using DuiLib::CDuiString;

namespace {

bool IsDigits(const CDuiString& str) {
  if (str.IsEmpty()) return false;
  for (int i = 0; i < str.GetLength(); ++i) {
    if (str[i] < L'0' || str[i] > L'9') return false;
  }
  return true;
}

// Characters no host name of a URL the engine loaded can hold; a "host" with one of them is
// a string shaped to look like one, and names no host.
bool HasForbiddenHostCharacter(const CDuiString& strHost) {
  for (int i = 0; i < strHost.GetLength(); ++i) {
    const TCHAR ch = strHost[i];
    if (ch <= L' ' || ch == 0x7F) return true;
    switch (ch) {
      case L'<': case L'>': case L'"': case L'^': case L'`': case L'{': case L'|': case L'}':
      case L'%': case L'@': case L'/': case L'\\':
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

CDuiString UrlHost(LPCTSTR pszUrl) {
  CDuiString strUrl(pszUrl);
  CDuiString strScheme = strUrl.Left(8);
  strScheme.MakeLower();
  int nStart = 0;
  if (strScheme.Left(7) == L"http://")
    nStart = 7;
  else if (strScheme == L"https://")
    nStart = 8;
  else
    return CDuiString();

  // The authority ends where the path, query or fragment begins; a backslash ends it too,
  // as browsers read it for http(s), so "http://evil\@game/" is evil's.
  int nEnd = nStart;
  while (nEnd < strUrl.GetLength()) {
    const TCHAR ch = strUrl[nEnd];
    if (ch == L'/' || ch == L'?' || ch == L'#' || ch == L'\\') break;
    ++nEnd;
  }
  CDuiString strAuthority = strUrl.Mid(nStart, nEnd - nStart);
  // User information ends at the last '@': "http://game@evil/" and "http://a@game@evil/" are
  // evil's.
  const int nAt = strAuthority.ReverseFind(L'@');
  if (nAt >= 0) strAuthority = strAuthority.Mid(nAt + 1);

  CDuiString strHost;
  CDuiString strPort;
  if (strAuthority.GetAt(0) == L'[') {
    // An IPv6 literal keeps its brackets, as browsers write it.
    const int nClose = strAuthority.Find(L']');
    if (nClose < 0) return CDuiString();
    strHost = strAuthority.Left(nClose + 1);
    CDuiString strAfter = strAuthority.Mid(nClose + 1);
    if (!strAfter.IsEmpty()) {
      if (strAfter.GetAt(0) != L':') return CDuiString();
      strPort = strAfter.Mid(1);
      if (!strPort.IsEmpty() && !IsDigits(strPort)) return CDuiString();
    }
  } else {
    const int nColon = strAuthority.Find(L':');
    strHost = nColon >= 0 ? strAuthority.Left(nColon) : strAuthority;
    if (nColon >= 0) {
      strPort = strAuthority.Mid(nColon + 1);
      if (!strPort.IsEmpty() && !IsDigits(strPort)) return CDuiString();
    }
  }
  if (strHost.IsEmpty() || HasForbiddenHostCharacter(strHost)) return CDuiString();
  strHost.MakeLower();
  return strHost;
}

bool IsHostInDomain(const CDuiString& strHost, LPCTSTR pszDomainSuffix) {
  CDuiString strSuffix(pszDomainSuffix);
  strSuffix.MakeLower();
  CDuiString strLowerHost(strHost);
  strLowerHost.MakeLower();
  // An empty suffix would make every host that ends with a dot the game's.
  if (strSuffix.IsEmpty() || strLowerHost.IsEmpty()) return false;
  if (strLowerHost == strSuffix) return true;
  const CDuiString strDotted = CDuiString(L".") + strSuffix;
  return strLowerHost.GetLength() > strDotted.GetLength() &&
         strLowerHost.Right(strDotted.GetLength()) == strDotted;
}
