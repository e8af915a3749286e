// The walk follows TinyXML 2.6's parser wherever the parser decides where it reads on: where
// a node ends, where text ends, where an attribute value ends. Counting tags with a simpler
// scan is not enough, because text the parser reads as one unit can hide markup from such a
// scan: "<?x>" ends at its first '>' (not at "?>"), and "&#x</a>x1;" is a single character
// reference to TinyXML (it looks for the ';' first and checks the digits backwards from it),
// so the "</a>" inside closes nothing. Where TinyXML reports an error it gives up on the whole
// document, so the walk may stop there: nothing after that point is ever parsed.
#include "kit/UIXmlDepth.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

namespace DuiLib {

namespace {

typedef const unsigned char* PCBYTE;

// Unknown: TinyXML still reads byte by byte and the first declaration may choose. Legacy: a
// declaration named another code page, which TinyXML keeps reading byte by byte.
enum class EReading { Unknown, Utf8, Legacy };

// Stop: TinyXML ends the parse here, so the walk may too. Refuse: the text is too deep.
enum class EStep { Continue, Stop, Refuse };

// The parser's own character classes (the same C library calls, so the same locale).
bool IsSpace(unsigned char c) { return std::isspace(c) || c == '\n' || c == '\r'; }
bool IsNameStart(unsigned char c) { return c >= 127 || std::isalpha(c) || c == '_'; }
bool IsNameChar(unsigned char c) {
  return c >= 127 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
}
bool IsHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool StartsWith(PCBYTE p, const char* pszTag, bool bNoCase) {
  for (; *pszTag; ++p, ++pszTag) {
    unsigned char c = *p, t = static_cast<unsigned char>(*pszTag);
    if (!c) return false;
    if (bNoCase ? std::tolower(c) != std::tolower(t) : c != t) return false;
  }
  return true;
}

PCBYTE Find(PCBYTE p, unsigned char c) {
  return reinterpret_cast<PCBYTE>(std::strchr(reinterpret_cast<const char*>(p), c));
}

// Every lead byte is followed by as many continuation bytes as its form claims (counting the
// longest form TinyXML may step over), so no step of the parser lands past markup or the end.
bool IsUtf8Structured(PCBYTE p) {
  while (*p) {
    unsigned char c = *p++;
    int nFollow = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    for (; nFollow > 0; --nFollow, ++p) {
      if ((*p & 0xC0) != 0x80) return false;
    }
  }
  return true;
}

class CDepthWalk {
 public:
  CDepthWalk(PCBYTE pText, int nLimit, EXmlEncoding eEncoding)
      : m_p(pText),
        m_nLimit(nLimit),
        m_eReading(eEncoding == EXmlEncoding::Utf8 ? EReading::Utf8 : EReading::Unknown) {}
  // The deepest nesting, or -1.
  int Run();

 private:
  PCBYTE SkipSpace(PCBYTE p) const;
  // Text up to cEnd as the parser reads it, character references included: the position of
  // cEnd, the end of the text, or null where the parser fails.
  static PCBYTE Text(PCBYTE p, unsigned char cEnd);
  // One name="value" pair: the position after it, or null where the parser fails. The value
  // (without quotes) goes to ppValue and pcbValue when they are given.
  PCBYTE Attribute(PCBYTE p, PCBYTE* ppValue, size_t* pcbValue) const;
  EStep Node();
  EStep Element();
  EStep Declaration();
  EStep Past(PCBYTE p, const char* pszEnd);
  // From the current position on, the parser reads UTF-8; false when a sequence is cut short.
  bool UseUtf8();

  PCBYTE m_p;
  int m_nLimit;
  EReading m_eReading;
  int m_nDepth = 0;
  int m_nDeepest = 0;
};

int CDepthWalk::Run() {
  // Told UTF-8, the parser reads it from the first byte; left to detect, a byte-order mark
  // says so.
  bool bMark = m_p[0] == 0xEF && m_p[1] == 0xBB && m_p[2] == 0xBF;
  if ((m_eReading == EReading::Utf8 || bMark) && !UseUtf8()) return -1;
  for (;;) {
    m_p = SkipSpace(m_p);
    if (!*m_p) return m_nDeepest;
    if (*m_p != '<') {
      // Outside the root, text ends the parse; inside an element it runs to the next '<'.
      if (m_nDepth == 0) return m_nDeepest;
      m_p = Text(m_p, '<');
      if (!m_p || !*m_p) return m_nDeepest;
      continue;
    }
    if (m_nDepth > 0 && m_p[1] == '/') {
      // An end tag: the parser either closes the element at its first '>' or fails.
      PCBYTE pEnd = Find(m_p, '>');
      if (!pEnd) return m_nDeepest;
      --m_nDepth;
      m_p = pEnd + 1;
      continue;
    }
    EStep eStep = Node();
    if (eStep == EStep::Stop) return m_nDeepest;
    if (eStep == EStep::Refuse) return -1;
  }
}

PCBYTE CDepthWalk::SkipSpace(PCBYTE p) const {
  if (m_eReading != EReading::Utf8) {
    while (*p && IsSpace(*p)) ++p;
    return p;
  }
  // In UTF-8 the parser also skips byte-order marks and the two non-characters U+FFFE/FFFF.
  while (*p) {
    if (p[0] == 0xEF && ((p[1] == 0xBB && p[2] == 0xBF) ||
                         (p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)))) {
      p += 3;
    } else if (IsSpace(*p)) {
      ++p;
    } else {
      break;
    }
  }
  return p;
}

PCBYTE CDepthWalk::Text(PCBYTE p, unsigned char cEnd) {
  while (*p && *p != cEnd) {
    if (p[0] != '&' || p[1] != '#' || !p[2]) {
      ++p;
      continue;
    }
    // A numeric reference ends at the first ';' however far away, and only the digits just
    // before that ';' are checked: whatever lies between is skipped unread.
    bool bHex = p[2] == 'x';
    if (bHex && !p[3]) return nullptr;
    PCBYTE pSemicolon = Find(p + (bHex ? 3 : 2), ';');
    if (!pSemicolon) return nullptr;
    for (PCBYTE q = pSemicolon - 1; *q != (bHex ? 'x' : '#'); --q) {
      if (bHex ? !IsHexDigit(*q) : (*q < '0' || *q > '9')) return nullptr;
    }
    p = pSemicolon + 1;
  }
  return p;
}

PCBYTE CDepthWalk::Attribute(PCBYTE p, PCBYTE* ppValue, size_t* pcbValue) const {
  p = SkipSpace(p);
  if (!IsNameStart(*p)) return nullptr;
  while (IsNameChar(*p)) ++p;
  if (!*p) return nullptr;
  p = SkipSpace(p);
  if (*p != '=') return nullptr;
  p = SkipSpace(p + 1);
  if (!*p) return nullptr;
  PCBYTE pValue = p;
  if (*p == '\'' || *p == '"') {
    pValue = p + 1;
    p = Text(pValue, *p);
    if (!p || !*p || !p[1]) return nullptr;
    if (ppValue) *ppValue = pValue, *pcbValue = static_cast<size_t>(p - pValue);
    return p + 1;
  }
  // Unquoted: up to a space or the tag's end; a quote in it is an error.
  while (*p && !IsSpace(*p) && *p != '/' && *p != '>') {
    if (*p == '\'' || *p == '"') return nullptr;
    ++p;
  }
  if (ppValue) *ppValue = pValue, *pcbValue = static_cast<size_t>(p - pValue);
  return p;
}

// At a '<' that the parser identifies as the start of a node.
EStep CDepthWalk::Node() {
  if (StartsWith(m_p, "<?xml", true)) return Declaration();
  if (StartsWith(m_p, "<!--", false)) return Past(m_p + 4, "-->");
  if (StartsWith(m_p, "<![CDATA[", false)) return Past(m_p + 9, "]]>");
  // Anything else that is not an element ("<?x", "<!DOCTYPE") is skipped to its first '>'.
  if (m_p[1] == '!' || !IsNameStart(m_p[1])) return Past(m_p + 1, ">");
  return Element();
}

EStep CDepthWalk::Element() {
  // Counted on entry: the parser holds a level of recursion for the element from here on.
  if (++m_nDepth > m_nLimit) return EStep::Refuse;
  m_nDeepest = std::max(m_nDeepest, m_nDepth);
  PCBYTE p = SkipSpace(m_p + 1);
  if (!IsNameStart(*p)) return EStep::Stop;
  while (IsNameChar(*p)) ++p;
  if (!*p) return EStep::Stop;
  for (;;) {
    p = SkipSpace(p);
    if (!*p) return EStep::Stop;
    if (*p == '/') {
      if (p[1] != '>') return EStep::Stop;
      --m_nDepth;
      m_p = p + 2;
      return EStep::Continue;
    }
    if (*p == '>') {
      m_p = p + 1;  // the element's content follows
      return EStep::Continue;
    }
    p = Attribute(p, nullptr, nullptr);
    if (!p || !*p) return EStep::Stop;
  }
}

EStep CDepthWalk::Declaration() {
  PCBYTE p = m_p + 5;
  PCBYTE pEncoding = nullptr;
  size_t cbEncoding = 0;
  // The parser honours quotes only in its three known attributes; any other word runs to a
  // space or a '>', quotes and all.
  while (*p && *p != '>') {
    p = SkipSpace(p);
    if (StartsWith(p, "version", true) || StartsWith(p, "encoding", true) ||
        StartsWith(p, "standalone", true)) {
      bool bEncoding = StartsWith(p, "encoding", true);
      p = Attribute(p, bEncoding ? &pEncoding : nullptr, bEncoding ? &cbEncoding : nullptr);
      if (!p) return EStep::Stop;
    } else {
      while (*p && *p != '>' && !IsSpace(*p)) ++p;
    }
  }
  if (!*p) return EStep::Stop;
  m_p = p + 1;
  // Only the document's first top-level declaration chooses the encoding, and only while the
  // parser was left to detect it.
  if (m_nDepth > 0 || m_eReading != EReading::Unknown) return EStep::Continue;
  // A named code page other than UTF-8 keeps byte-by-byte reading. A value with a reference
  // in it might still decode to "UTF-8", so it is taken as UTF-8, which is checked strictly.
  bool bLegacy = pEncoding && cbEncoding > 0 && !std::memchr(pEncoding, '&', cbEncoding) &&
                 !StartsWith(pEncoding, "UTF-8", true) && !StartsWith(pEncoding, "UTF8", true);
  if (bLegacy) {
    m_eReading = EReading::Legacy;
    return EStep::Continue;
  }
  return UseUtf8() ? EStep::Continue : EStep::Refuse;
}

EStep CDepthWalk::Past(PCBYTE p, const char* pszEnd) {
  const char* pFound = std::strstr(reinterpret_cast<const char*>(p), pszEnd);
  if (!pFound) return EStep::Stop;
  m_p = reinterpret_cast<PCBYTE>(pFound) + std::strlen(pszEnd);
  return EStep::Continue;
}

bool CDepthWalk::UseUtf8() {
  m_eReading = EReading::Utf8;
  return IsUtf8Structured(m_p);
}

}  // namespace

int MeasureXmlDepth(const char* pszText, int nLimit, EXmlEncoding eEncoding) {
  if (!pszText) return 0;
  return CDepthWalk(reinterpret_cast<PCBYTE>(pszText), nLimit, eEncoding).Run();
}

}  // namespace DuiLib
