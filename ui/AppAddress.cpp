#include "ui/AppAddress.h"

#include <cwchar>

using DuiLib::CDuiString;

namespace {

constexpr wchar_t kAppPrefix[] = L"app:";
constexpr int kAppPrefixLength = 4;

// The white space of the C locale: what a person types around a separator. The locale's own
// idea of white space must not change which addresses stop.
bool IsBlank(wchar_t ch) {
  return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'\v' || ch == L'\f';
}

CDuiString Trimmed(LPCTSTR pszBegin, LPCTSTR pszEnd) {
  while (pszBegin < pszEnd && IsBlank(*pszBegin)) ++pszBegin;
  while (pszEnd > pszBegin && IsBlank(pszEnd[-1])) --pszEnd;
  return CDuiString(pszBegin, static_cast<int>(pszEnd - pszBegin));
}

}  // namespace

std::vector<CDuiString> AppAddressPieces(LPCTSTR pszUrl) {
  std::vector<CDuiString> pieces;
  if (pszUrl == nullptr || std::wcsncmp(pszUrl, kAppPrefix, kAppPrefixLength) != 0) return pieces;
  LPCTSTR pszRun = pszUrl + kAppPrefixLength;
  while (*pszRun != L'\0') {
    LPCTSTR pszEnd = pszRun;
    while (*pszEnd != L'\0' && *pszEnd != L'|') ++pszEnd;
    if (pszEnd != pszRun) {
      CDuiString strPiece = Trimmed(pszRun, pszEnd);
      // A run of white space ends the list: what follows it is not read.
      if (strPiece.IsEmpty()) break;
      pieces.push_back(strPiece);
    }
    pszRun = *pszEnd == L'|' ? pszEnd + 1 : pszEnd;
  }
  return pieces;
}
