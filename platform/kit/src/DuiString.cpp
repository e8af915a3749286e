#include "kit/DuiString.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "win32/strings.h"

namespace DuiLib {

namespace {

LPCTSTR OrEmpty(LPCTSTR psz) { return psz ? psz : L""; }

int LengthOf(LPCTSTR psz) { return psz ? static_cast<int>(std::wcslen(psz)) : 0; }

}  // namespace

CDuiString::CDuiString() : m_pstr(m_szBuffer) { m_szBuffer[0] = L'\0'; }

CDuiString::CDuiString(const TCHAR ch) : m_pstr(m_szBuffer) {
  m_szBuffer[0] = ch;
  m_szBuffer[1] = L'\0';
}

CDuiString::CDuiString(LPCTSTR lpsz, int nLen) : m_pstr(m_szBuffer) {
  m_szBuffer[0] = L'\0';
  Assign(lpsz, nLen);
}

CDuiString::CDuiString(const CDuiString& src) : m_pstr(m_szBuffer) {
  m_szBuffer[0] = L'\0';
  Assign(src.m_pstr);
}

CDuiString::CDuiString(CDuiString&& src) noexcept : m_pstr(m_szBuffer) {
  if (src.m_pstr != src.m_szBuffer) {
    m_pstr = src.m_pstr;  // take the heap block over
  } else {
    std::wmemcpy(m_szBuffer, src.m_szBuffer, MAX_LOCAL_STRING_LEN + 1);
  }
  src.m_pstr = src.m_szBuffer;
  src.m_szBuffer[0] = L'\0';
}

CDuiString::~CDuiString() { ReleaseHeap(); }

void CDuiString::ReleaseHeap() {
  if (m_pstr != m_szBuffer) std::free(m_pstr);
  m_pstr = m_szBuffer;
}

bool CDuiString::Concat(LPCTSTR a, int na, LPCTSTR b, int nb) {
  if (na < 0 || nb < 0) return false;
  const size_t nTotal = static_cast<size_t>(na) + static_cast<size_t>(nb);
  if (nTotal > static_cast<size_t>(INT32_MAX)) return false;

  if (nTotal <= MAX_LOCAL_STRING_LEN) {
    // Through a copy: a or b may be the inline buffer itself, or the heap block freed below.
    TCHAR szTemp[MAX_LOCAL_STRING_LEN + 1];
    if (na) std::wmemcpy(szTemp, a, na);
    if (nb) std::wmemcpy(szTemp + na, b, nb);
    szTemp[nTotal] = L'\0';
    ReleaseHeap();
    std::wmemcpy(m_szBuffer, szTemp, nTotal + 1);
    return true;
  }

  // A new block first: the old text, which a or b may point into, is freed only afterwards.
  LPTSTR pNew = static_cast<LPTSTR>(std::malloc((nTotal + 1) * sizeof(TCHAR)));
  if (!pNew) return false;
  if (na) std::wmemcpy(pNew, a, na);
  if (nb) std::wmemcpy(pNew + na, b, nb);
  pNew[nTotal] = L'\0';
  ReleaseHeap();
  m_pstr = pNew;
  return true;
}

void CDuiString::SetText(LPCTSTR pstr, int nLength) { Concat(pstr, nLength, nullptr, 0); }

void CDuiString::Empty() {
  ReleaseHeap();
  m_szBuffer[0] = L'\0';
}

int CDuiString::GetLength() const { return LengthOf(m_pstr); }

bool CDuiString::IsEmpty() const { return m_pstr[0] == L'\0'; }

TCHAR CDuiString::GetAt(int nIndex) const {
  return nIndex >= 0 && nIndex < GetLength() ? m_pstr[nIndex] : L'\0';
}

void CDuiString::Append(LPCTSTR pstr) {
  if (!pstr || !*pstr) return;
  Concat(m_pstr, GetLength(), pstr, LengthOf(pstr));
}

void CDuiString::Assign(LPCTSTR pstr, int nLength) {
  pstr = OrEmpty(pstr);
  // Never read past the terminator, whatever length the caller claims.
  const int nAvailable = LengthOf(pstr);
  if (nLength < 0 || nLength > nAvailable) nLength = nAvailable;
  SetText(pstr, nLength);
}

LPCTSTR CDuiString::GetData() const { return m_pstr; }

void CDuiString::SetAt(int nIndex, TCHAR ch) {
  if (nIndex >= 0 && nIndex < GetLength()) m_pstr[nIndex] = ch;
}

CDuiString::operator LPCTSTR() const { return m_pstr; }

TCHAR CDuiString::operator[](int nIndex) const { return GetAt(nIndex); }

const CDuiString& CDuiString::operator=(const CDuiString& src) {
  if (this != &src) Assign(src.m_pstr);
  return *this;
}

CDuiString& CDuiString::operator=(CDuiString&& src) noexcept {
  if (this == &src) return *this;
  ReleaseHeap();
  if (src.m_pstr != src.m_szBuffer) {
    m_pstr = src.m_pstr;
  } else {
    std::wmemcpy(m_szBuffer, src.m_szBuffer, MAX_LOCAL_STRING_LEN + 1);
  }
  src.m_pstr = src.m_szBuffer;
  src.m_szBuffer[0] = L'\0';
  return *this;
}

const CDuiString& CDuiString::operator=(LPCTSTR pstr) {
  Assign(pstr);
  return *this;
}

const CDuiString& CDuiString::operator=(const TCHAR ch) {
  Empty();
  m_szBuffer[0] = ch;
  m_szBuffer[1] = L'\0';
  return *this;
}

CDuiString CDuiString::operator+(const CDuiString& src) const {
  CDuiString result(*this);
  result.Append(src.m_pstr);
  return result;
}

CDuiString CDuiString::operator+(LPCTSTR pstr) const {
  CDuiString result(*this);
  result.Append(pstr);
  return result;
}

const CDuiString& CDuiString::operator+=(const CDuiString& src) {
  Append(src.m_pstr);
  return *this;
}

const CDuiString& CDuiString::operator+=(LPCTSTR pstr) {
  Append(pstr);
  return *this;
}

const CDuiString& CDuiString::operator+=(const TCHAR ch) {
  const TCHAR sz[] = {ch, L'\0'};
  Append(sz);
  return *this;
}

bool CDuiString::operator==(LPCTSTR str) const { return Compare(str) == 0; }
bool CDuiString::operator!=(LPCTSTR str) const { return Compare(str) != 0; }
bool CDuiString::operator<=(LPCTSTR str) const { return Compare(str) <= 0; }
bool CDuiString::operator<(LPCTSTR str) const { return Compare(str) < 0; }
bool CDuiString::operator>=(LPCTSTR str) const { return Compare(str) >= 0; }
bool CDuiString::operator>(LPCTSTR str) const { return Compare(str) > 0; }

int CDuiString::Compare(LPCTSTR lpsz) const { return std::wcscmp(m_pstr, OrEmpty(lpsz)); }

int CDuiString::CompareNoCase(LPCTSTR lpsz) const { return _wcsicmp(m_pstr, OrEmpty(lpsz)); }

void CDuiString::MakeUpper() {
  for (LPTSTR p = m_pstr; *p; ++p) *p = static_cast<TCHAR>(std::towupper(static_cast<wint_t>(*p)));
}

void CDuiString::MakeLower() {
  for (LPTSTR p = m_pstr; *p; ++p) *p = static_cast<TCHAR>(std::towlower(static_cast<wint_t>(*p)));
}

CDuiString CDuiString::Left(int nLength) const {
  const int nLen = GetLength();
  if (nLength < 0) nLength = 0;
  if (nLength > nLen) nLength = nLen;
  return CDuiString(m_pstr, nLength);
}

CDuiString CDuiString::Mid(int iPos, int nLength) const {
  const int nLen = GetLength();
  if (iPos < 0) iPos = 0;
  if (iPos >= nLen) return CDuiString();
  if (nLength < 0 || nLength > nLen - iPos) nLength = nLen - iPos;
  return CDuiString(m_pstr + iPos, nLength);
}

CDuiString CDuiString::Right(int nLength) const {
  const int nLen = GetLength();
  if (nLength < 0) nLength = 0;
  if (nLength > nLen) nLength = nLen;
  return CDuiString(m_pstr + nLen - nLength, nLength);
}

int CDuiString::Find(TCHAR ch, int iPos) const {
  if (ch == L'\0' || iPos < 0 || iPos > GetLength()) return -1;
  LPCTSTR p = std::wcschr(m_pstr + iPos, ch);
  return p ? static_cast<int>(p - m_pstr) : -1;
}

int CDuiString::Find(LPCTSTR pstr, int iPos) const {
  if (!pstr || iPos < 0 || iPos > GetLength()) return -1;
  LPCTSTR p = std::wcsstr(m_pstr + iPos, pstr);
  return p ? static_cast<int>(p - m_pstr) : -1;
}

int CDuiString::ReverseFind(TCHAR ch) const {
  if (ch == L'\0') return -1;
  LPCTSTR p = std::wcsrchr(m_pstr, ch);
  return p ? static_cast<int>(p - m_pstr) : -1;
}

int CDuiString::Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo) {
  if (!pstrFrom || !*pstrFrom) return 0;
  // Built apart from the text, so either argument may point into it.
  const std::wstring strFrom(pstrFrom);
  const std::wstring strTo(OrEmpty(pstrTo));
  std::wstring result;
  int nCount = 0;
  LPCTSTR p = m_pstr;
  while (LPCTSTR pHit = std::wcsstr(p, strFrom.c_str())) {
    result.append(p, pHit);
    result += strTo;
    p = pHit + strFrom.size();
    ++nCount;
  }
  if (nCount == 0) return 0;
  result += p;
  SetText(result.c_str(), static_cast<int>(result.size()));
  return nCount;
}

int CDuiString::Format(LPCTSTR pstrFormat, ...) {
  if (!pstrFormat) return -1;
  va_list args, argsCopy;
  va_start(args, pstrFormat);
  va_copy(argsCopy, args);
  const int nLength = _vscwprintf(pstrFormat, argsCopy);
  va_end(argsCopy);
  int nResult = -1;
  if (nLength >= 0) {
    // Formatted apart from the text, so an argument may be this string's own data.
    std::wstring buffer(static_cast<size_t>(nLength) + 1, L'\0');
    nResult = _vsnwprintf(buffer.data(), buffer.size(), pstrFormat, args);
    if (nResult >= 0) SetText(buffer.c_str(), nResult);
  }
  va_end(args);
  return nResult;
}

int CDuiString::SmallFormat(LPCTSTR pstrFormat, ...) {
  if (!pstrFormat) return -1;
  va_list args, argsCopy;
  va_start(args, pstrFormat);
  va_copy(argsCopy, args);
  // Measured first only to tell a bad format from text that is merely too long.
  const int nNeeded = _vscwprintf(pstrFormat, argsCopy);
  va_end(argsCopy);
  int nResult = -1;
  if (nNeeded >= 0) {
    TCHAR szBuffer[MAX_LOCAL_STRING_LEN + 1] = {};
    _vsnwprintf(szBuffer, MAX_LOCAL_STRING_LEN + 1, pstrFormat, args);
    szBuffer[MAX_LOCAL_STRING_LEN] = L'\0';
    nResult = LengthOf(szBuffer);
    SetText(szBuffer, nResult);
  }
  va_end(args);
  return nResult;
}

}  // namespace DuiLib
