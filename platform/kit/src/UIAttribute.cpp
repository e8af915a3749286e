#include "kit/UIAttribute.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "win32/strings.h"

namespace DuiLib {

namespace {

bool IsBlank(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n'; }

std::wstring Trim(const std::wstring& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// An optional sign and decimal digits, clamped to kMaxCoordinate; "" reads as 0.
bool ParseLong(const std::wstring& sPart, LONG& nOut) {
  const std::wstring s = Trim(sPart);
  if (s.empty()) {
    nOut = 0;
    return true;
  }
  size_t i = 0;
  bool bNegative = false;
  if (s[0] == L'-' || s[0] == L'+') {
    bNegative = s[0] == L'-';
    ++i;
  }
  if (i == s.size()) return false;
  LONG n = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < L'0' || s[i] > L'9') return false;
    if (n < kMaxCoordinate) n = n * 10 + (s[i] - L'0');
    if (n > kMaxCoordinate) n = kMaxCoordinate;
  }
  nOut = bNegative ? -n : n;
  return true;
}

// Splits at commas into at most nMax parts; false when there are more.
bool Split(LPCTSTR pstrValue, std::wstring asParts[], int nMax, int& nParts) {
  nParts = 0;
  if (pstrValue == nullptr) return true;
  std::wstring s(pstrValue);
  if (Trim(s).empty()) return true;
  size_t start = 0;
  while (true) {
    if (nParts == nMax) return false;
    const size_t comma = s.find(L',', start);
    asParts[nParts++] = s.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
    if (comma == std::wstring::npos) return true;
    start = comma + 1;
  }
}

bool ParseLongs(LPCTSTR pstrValue, LONG anOut[], int nCount) {
  std::wstring asParts[4];
  int nParts = 0;
  if (!Split(pstrValue, asParts, nCount, nParts)) return false;
  LONG an[4] = {0, 0, 0, 0};
  for (int i = 0; i < nParts; ++i) {
    if (!ParseLong(asParts[i], an[i])) return false;
  }
  for (int i = 0; i < nCount; ++i) anOut[i] = an[i];
  return true;
}

int HexDigit(wchar_t ch) {
  if (ch >= L'0' && ch <= L'9') return ch - L'0';
  if (ch >= L'a' && ch <= L'f') return ch - L'a' + 10;
  if (ch >= L'A' && ch <= L'F') return ch - L'A' + 10;
  return -1;
}

}  // namespace

bool ParseColor(LPCTSTR pstrValue, DWORD& dwColor) {
  if (pstrValue == nullptr) return false;
  const std::wstring s = Trim(pstrValue);
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != L'#') return false;
  DWORD dw = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    const int d = HexDigit(s[i]);
    if (d < 0) return false;
    dw = (dw << 4) | static_cast<DWORD>(d);
  }
  if (s.size() == 7) dw |= 0xFF000000u;
  dwColor = dw;
  return true;
}

bool ParseRect(LPCTSTR pstrValue, RECT& rc) {
  LONG an[4];
  if (!ParseLongs(pstrValue, an, 4)) return false;
  rc = {an[0], an[1], an[2], an[3]};
  return true;
}

bool ParseSize(LPCTSTR pstrValue, SIZE& sz) {
  LONG an[2];
  if (!ParseLongs(pstrValue, an, 2)) return false;
  sz = {an[0], an[1]};
  return true;
}

bool ParseInt(LPCTSTR pstrValue, int& nValue) {
  LONG n = 0;
  if (!ParseLongs(pstrValue, &n, 1)) return false;
  nValue = static_cast<int>(n);
  return true;
}

bool ParseFractions(LPCTSTR pstrValue, double adValues[4]) {
  std::wstring asParts[4];
  int nParts = 0;
  if (!Split(pstrValue, asParts, 4, nParts)) return false;
  double ad[4] = {0, 0, 0, 0};
  for (int i = 0; i < nParts; ++i) {
    const std::wstring s = Trim(asParts[i]);
    if (s.empty()) continue;
    for (wchar_t ch : s) {
      // Plain decimal only: wcstod would also take "inf", "nan" and hexadecimal.
      if (!((ch >= L'0' && ch <= L'9') || ch == L'.' || ch == L'-' || ch == L'+')) return false;
    }
    wchar_t* pEnd = nullptr;
    const double d = std::wcstod(s.c_str(), &pEnd);
    if (pEnd == s.c_str() || *pEnd != L'\0') return false;
    ad[i] = d < 0.0 ? 0.0 : (d > 1.0 ? 1.0 : d);
  }
  for (int i = 0; i < 4; ++i) adValues[i] = ad[i];
  return true;
}

bool ParseBool(LPCTSTR pstrValue) {
  if (pstrValue == nullptr) return false;
  return _wcsicmp(Trim(pstrValue).c_str(), L"true") == 0;
}

bool ParseImageString(LPCTSTR pstrValue, TImageInfo& info) {
  if (pstrValue == nullptr) return false;
  const std::wstring s(pstrValue);
  if (Trim(s).empty()) return false;
  TImageInfo result;
  if (s.find(L'=') == std::wstring::npos && s.find(L'\'') == std::wstring::npos &&
      s.find(L'"') == std::wstring::npos) {
    result.sFile = Trim(s).c_str();
    info = result;
    return true;
  }

  size_t i = 0;
  bool bFile = false;
  while (true) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i == s.size()) break;
    const size_t nKey = i;
    while (i < s.size() && s[i] != L'=' && !IsBlank(s[i]) && s[i] != L'\'' && s[i] != L'"') ++i;
    const std::wstring sKey = s.substr(nKey, i - nKey);
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (sKey.empty() || i == s.size() || s[i] != L'=') return false;
    ++i;
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i == s.size() || (s[i] != L'\'' && s[i] != L'"')) return false;
    const wchar_t quote = s[i++];
    const size_t nEnd = s.find(quote, i);
    if (nEnd == std::wstring::npos) return false;
    const std::wstring sValue = s.substr(i, nEnd - i);
    i = nEnd + 1;

    const wchar_t* k = sKey.c_str();
    if (_wcsicmp(k, L"file") == 0 || _wcsicmp(k, L"res") == 0) {
      result.sFile = Trim(sValue).c_str();
      bFile = !result.sFile.IsEmpty();
    } else if (_wcsicmp(k, L"source") == 0 || _wcsicmp(k, L"corner") == 0) {
      RECT rc;
      if (!ParseRect(sValue.c_str(), rc)) return false;
      if (rc.left < 0 || rc.top < 0 || rc.right < 0 || rc.bottom < 0) return false;
      if (_wcsicmp(k, L"source") == 0) {
        result.rcSource = rc;
        result.bSourceSet = true;
      } else {
        result.rcCorner = rc;
      }
    } else if (_wcsicmp(k, L"dest") == 0) {
      if (!ParseRect(sValue.c_str(), result.rcDest)) return false;
      result.bDestSet = true;
    } else if (_wcsicmp(k, L"fade") == 0) {
      int n = 0;
      if (!ParseInt(sValue.c_str(), n) || n < 0 || n > 255) return false;
      result.uFade = static_cast<BYTE>(n);
    } else if (_wcsicmp(k, L"hole") == 0) {
      result.bHole = ParseBool(sValue.c_str());
    }
    // Other keys (xtiled, mask, ...) are left to kits that draw them.
  }
  if (!bFile) return false;
  info = result;
  return true;
}

}  // namespace DuiLib
