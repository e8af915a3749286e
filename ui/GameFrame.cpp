#include "ui/GameFrame.h"

#include "app/BuiltinAddresses.h"
#include "runtime/cef_browser.h"
#include "win32/kernel.h"

using DuiLib::CDuiString;

bool IsGameFrameUrl(LPCTSTR pszFrameUrl, const CClientContext& context, LPCTSTR pszDomainSuffix) {
  const CDuiString strHost = UrlHost(pszFrameUrl);
  if (strHost.IsEmpty()) return false;
  if (IsHostInDomain(strHost, pszDomainSuffix)) return true;

  const CDuiString addresses[] = {
      context.GetTokenUrl(),
      context.GetHeartbeatUrl(),
      context.GetHomeUrl(),
      context.GetServiceUrl(),
      context.GetForumUrl(),
      context.m_strConfiguredPayUrl,
      BuiltinAddress(EBuiltinAddress::LoginPage),
      BuiltinAddress(EBuiltinAddress::PlayEntryPrefix),
  };
  for (const CDuiString& strAddress : addresses) {
    const CDuiString strAddressHost = UrlHost(strAddress);
    if (!strAddressHost.IsEmpty() && strAddressHost == strHost) return true;
  }
  return false;
}

namespace {

CDuiString FrameUrl(CefRefPtr<CefFrame> frame) {
  return frame ? CDuiString(frame->GetURL().ToWString().c_str()) : CDuiString();
}

}  // namespace

bool AcceptsPageCommandsFrom(CefRefPtr<CefFrame> frame, const CClientContext& context, LPCTSTR pszWindow) {
  const CDuiString strSuffix = SiteDomainSuffix();
  const CDuiString strUrl = FrameUrl(frame);
  CefRefPtr<CefBrowser> browser = frame ? frame->GetBrowser() : nullptr;
  CefRefPtr<CefFrame> mainFrame = browser ? browser->GetMainFrame() : nullptr;
  const bool bSenderIsGame = frame && IsGameFrameUrl(strUrl, context, strSuffix);
  const CDuiString strMainUrl = FrameUrl(mainFrame);
  const bool bPageIsGame = mainFrame && IsGameFrameUrl(strMainUrl, context, strSuffix);
  if (bSenderIsGame && bPageIsGame) return true;

  const CDuiString strHost = UrlHost(bSenderIsGame ? strMainUrl : strUrl);
  CDuiString strLine;
  strLine.Format(L"%s: a page command %s (%s) was ignored\r\n", pszWindow,
                 bSenderIsGame ? L"in a page of another site" : L"from a frame of another site",
                 strHost.IsEmpty() ? L"no host" : strHost.GetData());
  OutputDebugStringW(strLine);
  return false;
}
