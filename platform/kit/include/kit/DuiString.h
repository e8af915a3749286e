// The window kit's string: wide text with room for short strings inside the object, so the
// many small strings of controls and skins cost no allocation. Longer text moves to the heap.
// Every operation takes pointers into the string's own text safely (s = s.GetData() + 2,
// s.Append(s), s.Format(L"%s!", s.GetData())), and positions out of range are clamped or
// ignored rather than trusted.
#pragma once

#include "win32/types.h"

namespace DuiLib {

class CDuiString {
 public:
  enum { MAX_LOCAL_STRING_LEN = 63 };

  CDuiString();
  CDuiString(const TCHAR ch);
  // A null pointer is the empty string; nLen < 0 takes the text up to its terminator, a
  // length past the terminator stops there.
  CDuiString(LPCTSTR lpsz, int nLen = -1);
  CDuiString(const CDuiString& src);
  CDuiString(CDuiString&& src) noexcept;
  ~CDuiString();

  void Empty();
  int GetLength() const;
  bool IsEmpty() const;
  // The character at nIndex, '\0' outside the text.
  TCHAR GetAt(int nIndex) const;
  void Append(LPCTSTR pstr);
  void Assign(LPCTSTR pstr, int nLength = -1);
  LPCTSTR GetData() const;

  // Ignored outside the text.
  void SetAt(int nIndex, TCHAR ch);
  operator LPCTSTR() const;

  TCHAR operator[](int nIndex) const;
  const CDuiString& operator=(const CDuiString& src);
  CDuiString& operator=(CDuiString&& src) noexcept;
  const CDuiString& operator=(LPCTSTR pstr);
  const CDuiString& operator=(const TCHAR ch);
  CDuiString operator+(const CDuiString& src) const;
  CDuiString operator+(LPCTSTR pstr) const;
  const CDuiString& operator+=(const CDuiString& src);
  const CDuiString& operator+=(LPCTSTR pstr);
  const CDuiString& operator+=(const TCHAR ch);

  // Comparisons by character value; a null pointer compares as the empty string.
  bool operator==(LPCTSTR str) const;
  bool operator!=(LPCTSTR str) const;
  // Two kit strings compare as their texts; without these C++20 would also try each
  // comparison reversed through the conversion to LPCTSTR, and find two equally good ways.
  bool operator==(const CDuiString& str) const { return *this == str.GetData(); }
  bool operator!=(const CDuiString& str) const { return *this != str.GetData(); }
  bool operator<=(LPCTSTR str) const;
  bool operator<(LPCTSTR str) const;
  bool operator>=(LPCTSTR str) const;
  bool operator>(LPCTSTR str) const;

  // <0, 0 or >0 as the text sorts before, with or after lpsz.
  int Compare(LPCTSTR lpsz) const;
  int CompareNoCase(LPCTSTR lpsz) const;

  void MakeUpper();
  void MakeLower();

  CDuiString Left(int nLength) const;
  // nLength < 0 takes the rest of the text.
  CDuiString Mid(int iPos, int nLength = -1) const;
  CDuiString Right(int nLength) const;

  // Index of the first match at or after iPos, -1 when there is none.
  int Find(TCHAR ch, int iPos = 0) const;
  int Find(LPCTSTR pstr, int iPos = 0) const;
  int ReverseFind(TCHAR ch) const;
  // Replaces every occurrence of pstrFrom, left to right and not overlapping; returns how
  // many were replaced.
  int Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo);

  // printf-style with the Windows meaning of the conversions ("%s" takes wide text) and no
  // limit on the length. Returns the new length; -1 on a bad format, the text unchanged.
  int Format(LPCTSTR pstrFormat, ...);
  // As Format, cut to MAX_LOCAL_STRING_LEN characters.
  int SmallFormat(LPCTSTR pstrFormat, ...);

 private:
  // Makes the text the nLength characters at pstr. pstr may point into this string.
  void SetText(LPCTSTR pstr, int nLength);
  // Makes the text a (na characters) followed by b (nb); either may point into this string.
  bool Concat(LPCTSTR a, int na, LPCTSTR b, int nb);
  void ReleaseHeap();

  LPTSTR m_pstr;
  TCHAR m_szBuffer[MAX_LOCAL_STRING_LEN + 1];
};

}  // namespace DuiLib
