#include "ui/GameFrame.h"

#include "app/BuiltinAddresses.h"
#include "win32/kernel.h"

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

bool IsGameFrameUrl(LPCTSTR pszFrameUrl, const CClientContext& context, LPCTSTR pszDomainSuffix) {
  const CDuiString strHost = UrlHost(pszFrameUrl);
  if (strHost.IsEmpty()) return false;

  CDuiString strSuffix(pszDomainSuffix);
  strSuffix.MakeLower();
  // An empty suffix would make every host that ends with a dot the game's.
  if (!strSuffix.IsEmpty()) {
    if (strHost == strSuffix) return true;
    const CDuiString strDotted = CDuiString(L".") + strSuffix;
    if (strHost.GetLength() > strDotted.GetLength() &&
        strHost.Right(strDotted.GetLength()) == strDotted)
      return true;
  }

  const CDuiString addresses[] = {
      context.GetTokenUrl(),   context.GetHeartbeatUrl(), context.GetHomeUrl(),
      context.GetServiceUrl(), context.GetForumUrl(),     context.GetPayUrl(),
      context.GetPlayUrl(),
  };
  for (const CDuiString& strAddress : addresses) {
    const CDuiString strAddressHost = UrlHost(strAddress);
    if (!strAddressHost.IsEmpty() && strAddressHost == strHost) return true;
  }
  return false;
}

bool AcceptsPageCommandsFrom(CefRefPtr<CefFrame> frame, const CClientContext& context, LPCTSTR pszWindow) {
  const CDuiString strUrl = frame ? CDuiString(frame->GetURL().ToWString().c_str()) : CDuiString();
  if (frame && IsGameFrameUrl(strUrl, context, SiteDomainSuffix())) return true;
  const CDuiString strHost = UrlHost(strUrl);
  CDuiString strLine;
  strLine.Format(L"%s: a page command from a frame of another site (%s) was ignored\r\n", pszWindow,
                 strHost.IsEmpty() ? L"no host" : strHost.GetData());
  OutputDebugStringW(strLine);
  return false;
}
