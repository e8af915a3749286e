// The remote configuration: one document on the micro-client service that can move the
// service addresses without a new client. It is fetched once per start on a worker thread, so
// a slow or absent service never holds up the windows; until it arrives, and whenever it says
// nothing usable, the built-in addresses stay.
#include <tinyxml.h>

#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "app/BuiltinAddresses.h"
#include "app/ClientContext.h"
#include "app/TextConv.h"
#include "app/UrlHost.h"
#include "kit/UIXmlDepth.h"
#include "net/HttpGet.h"
#include "win32/kernel.h"

using DuiLib::CDuiString;

namespace {

// What the worker needs; it owns and frees the record. It holds the context's gate rather
// than the context: the program may exit, and the context go, while the request still waits.
struct SRemoteConfigStart {
  CDuiString strUrl;
  std::shared_ptr<CClientContext::SGate> pGate;
};

// The six addresses a document may name, in its attribute order; empty where it names none.
constexpr size_t kAddressCount = 6;
struct SRemoteAddresses {
  CDuiString strValues[kAddressCount];
};

SRemoteAddresses ParseRemoteConfig(const std::string& strBody);
void StoreRemoteConfig(CClientContext& context, const SRemoteAddresses& addresses);

DWORD WINAPI RemoteConfigThread(LPVOID lpParameter) {
  SRemoteConfigStart* pStart = static_cast<SRemoteConfigStart*>(lpParameter);
  if (!pStart) return 0;
  // Fetched and parsed before the gate is taken: the network never holds the context's
  // destructor up.
  const SRemoteAddresses addresses = ParseRemoteConfig(HttpGet(pStart->strUrl));
  {
    std::lock_guard<std::mutex> lock(pStart->pGate->mutex);
    if (CClientContext* pContext = pStart->pGate->pContext) StoreRemoteConfig(*pContext, addresses);
  }
  delete pStart;
  return 0;
}

// Characters that have no place in an address handed to a browser: controls, every kind of
// space (a browser may trim or split at them, and the address would no longer be the one
// checked here), and the replacement character that stands for bytes the code page could not
// read.
bool IsForbiddenInUrl(wchar_t ch) {
  return ch <= 0x20 || (ch >= 0x7F && ch <= 0xA0) || ch == 0x1680 ||
         (ch >= 0x2000 && ch <= 0x200F) || (ch >= 0x2028 && ch <= 0x202F) || ch == 0x205F ||
         ch == 0x3000 || ch == 0xFEFF || ch == 0xFFFD;
}

// The configured addresses become links that carry the player's uid and token, so a value
// is only taken when it is an absolute http(s) address naming a host: a "javascript:" or
// "file:" value, a relative path or a bare scheme would hand the token to whatever the value
// makes of it. The host is read as every other trust decision reads it (UrlHost), so a port
// that is not a number, which UrlHost gives no host for, is refused here too.
bool IsSafeServiceUrl(const CDuiString& strUrl) {
  for (int i = 0; i < strUrl.GetLength(); ++i) {
    if (IsForbiddenInUrl(strUrl[i])) return false;
  }
  const CDuiString strHost = UrlHost(strUrl);
  return !strHost.IsEmpty() && strHost != L"[]";
}

// Where a document may move an address.
enum class EReach {
  AnyHost,
  // The token service gets the player's uid and token in every credentialed link, and the
  // heartbeat the uid and the machine's fingerprint: a document, which comes over the network,
  // may move them only within the game's own domain.
  GameDomain,
};

// The context's fields, in the document's attribute order.
struct SField {
  const char* pszAttribute;
  CGuardedString CClientContext::*pField;
  EReach eReach;
};
constexpr SField kFields[] = {
    {"gw", &CClientContext::m_strHomeUrl, EReach::AnyHost},
    {"kf", &CClientContext::m_strServiceUrl, EReach::AnyHost},
    {"bbs", &CClientContext::m_strForumUrl, EReach::AnyHost},
    {"recharge", &CClientContext::m_strPayUrl, EReach::AnyHost},
    {"token", &CClientContext::m_strTokenUrl, EReach::GameDomain},
    {"heart", &CClientContext::m_strHeartbeatUrl, EReach::GameDomain},
};
static_assert(std::size(kFields) == kAddressCount);

SRemoteAddresses ParseRemoteConfig(const std::string& strBody) {
  SRemoteAddresses addresses;
  if (strBody.empty()) return addresses;
  // A body nested deeper than any real configuration would exhaust the stack of this thread
  // inside the parser; it is not looked at at all. The walk leaves the encoding to detect, as
  // the parser below does.
  if (DuiLib::MeasureXmlDepth(strBody.c_str(), CClientContext::kMaxRemoteConfigNesting,
                              DuiLib::EXmlEncoding::Detect) < 0)
    return addresses;

  TiXmlDocument document;
  // Errors are not fatal: what the parser read before one (a cut-off body) is still used.
  document.Parse(strBody.c_str());
  const TiXmlElement* pRoot = document.FirstChildElement();
  if (!pRoot) return addresses;
  const TiXmlElement* pUrls = pRoot->FirstChildElement("url");
  if (!pUrls) return addresses;

  const CDuiString strSuffix = SiteDomainSuffix();
  for (size_t i = 0; i < std::size(kFields); ++i) {
    const char* pszValue = pUrls->Attribute(kFields[i].pszAttribute);
    if (!pszValue || !*pszValue) continue;
    CDuiString strValue = AnsiToWide(pszValue);
    if (!IsSafeServiceUrl(strValue)) continue;
    if (kFields[i].eReach == EReach::GameDomain && !IsHostInDomain(UrlHost(strValue), strSuffix)) {
      CDuiString strLine;
      strLine.Format(L"remote configuration: \"%s\" names a host outside the game's domain and was ignored\r\n",
                     Utf8ToWide(kFields[i].pszAttribute).GetData());
      OutputDebugStringW(strLine);
      continue;
    }
    addresses.strValues[i] = strValue;
  }
  return addresses;
}

void StoreRemoteConfig(CClientContext& context, const SRemoteAddresses& addresses) {
  for (size_t i = 0; i < std::size(kFields); ++i) {
    if (addresses.strValues[i].IsEmpty()) continue;
    context.*kFields[i].pField = addresses.strValues[i];
    if (kFields[i].pField == &CClientContext::m_strPayUrl) context.m_strConfiguredPayUrl = addresses.strValues[i];
  }
}

}  // namespace

void CClientContext::StartRemoteConfig() {
  SRemoteConfigStart* pStart =
      new (std::nothrow) SRemoteConfigStart{BuiltinAddress(EBuiltinAddress::RemoteConfig), m_pGate};
  if (!pStart) return;
  HANDLE hThread = CreateThread(nullptr, 0, RemoteConfigThread, pStart, 0, nullptr);
  if (!hThread) {
    delete pStart;  // the built-in addresses simply stay
    return;
  }
  // Nobody waits for the fetch: the thread finishes on its own.
  CloseHandle(hThread);
}

void CClientContext::LoadRemoteConfig(LPCTSTR pszUrl) { ApplyRemoteConfig(HttpGet(pszUrl)); }

void CClientContext::ApplyRemoteConfig(const std::string& strBody) {
  StoreRemoteConfig(*this, ParseRemoteConfig(strBody));
}
