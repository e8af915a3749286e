// The walk follows TinyXML 2.6's parser, in its UTF-8 mode, wherever the parser decides where
// it reads on: where a node ends, where text ends, where an attribute value ends. Counting
// tags with a simpler scan is not enough, because text the parser reads as one unit can hide
// markup from such a scan: "<?x>" ends at its first '>' (not at "?>"), and "&#x</a>x1;" is a
// single character reference to TinyXML (it looks for the ';' first and checks the digits
// backwards from it), so the "</a>" inside closes nothing. Where TinyXML reports an error it
// gives up on the whole document, so the walk may stop there: nothing after that point is
// ever parsed.
//
// The system's remote configuration has a walk of its own over the same rules; it cannot
// share this one (the system sees no layer's private sources), and it starts without a known
// encoding, which the kit never does.
#include "XmlDepth.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

namespace DuiLib {

namespace {

typedef const unsigned char* PCBYTE;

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
  CDepthWalk(PCBYTE pText, int nLimit) : m_p(pText), m_nLimit(nLimit) {}
  // The deepest nesting, or -1.
  int Run();

 private:
  static PCBYTE SkipSpace(PCBYTE p);
  // Text up to cEnd as the parser reads it, character references included: the position of
  // cEnd, the end of the text, or null where the parser fails.
  static PCBYTE Text(PCBYTE p, unsigned char cEnd);
  // One name="value" pair: the position after it, or null where the parser fails.
  static PCBYTE Attribute(PCBYTE p);
  EStep Node();
  EStep Element();
  EStep Declaration();
  EStep Past(PCBYTE p, const char* pszEnd);

  PCBYTE m_p;
  int m_nLimit;
  int m_nDepth = 0;
  int m_nDeepest = 0;
};

int CDepthWalk::Run() {
  if (!IsUtf8Structured(m_p)) return -1;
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

// In UTF-8 the parser also skips byte-order marks and the two non-characters U+FFFE/FFFF.
PCBYTE CDepthWalk::SkipSpace(PCBYTE p) {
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

PCBYTE CDepthWalk::Attribute(PCBYTE p) {
  p = SkipSpace(p);
  if (!IsNameStart(*p)) return nullptr;
  while (IsNameChar(*p)) ++p;
  if (!*p) return nullptr;
  p = SkipSpace(p);
  if (*p != '=') return nullptr;
  p = SkipSpace(p + 1);
  if (!*p) return nullptr;
  if (*p == '\'' || *p == '"') {
    p = Text(p + 1, *p);
    if (!p || !*p || !p[1]) return nullptr;
    return p + 1;
  }
  // Unquoted: up to a space or the tag's end; a quote in it is an error.
  while (*p && !IsSpace(*p) && *p != '/' && *p != '>') {
    if (*p == '\'' || *p == '"') return nullptr;
    ++p;
  }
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
    p = Attribute(p);
    if (!p || !*p) return EStep::Stop;
  }
}

EStep CDepthWalk::Declaration() {
  PCBYTE p = m_p + 5;
  // The parser honours quotes only in its three known attributes; any other word runs to a
  // space or a '>', quotes and all.
  while (*p && *p != '>') {
    p = SkipSpace(p);
    if (StartsWith(p, "version", true) || StartsWith(p, "encoding", true) ||
        StartsWith(p, "standalone", true)) {
      p = Attribute(p);
      if (!p) return EStep::Stop;
    } else {
      while (*p && *p != '>' && !IsSpace(*p)) ++p;
    }
  }
  if (!*p) return EStep::Stop;
  m_p = p + 1;
  return EStep::Continue;
}

EStep CDepthWalk::Past(PCBYTE p, const char* pszEnd) {
  const char* pFound = std::strstr(reinterpret_cast<const char*>(p), pszEnd);
  if (!pFound) return EStep::Stop;
  m_p = reinterpret_cast<PCBYTE>(pFound) + std::strlen(pszEnd);
  return EStep::Continue;
}

}  // namespace

int MeasureXmlDepth(const char* pszText, int nLimit) {
  if (!pszText) return 0;
  return CDepthWalk(reinterpret_cast<PCBYTE>(pszText), nLimit).Run();
}

}  // namespace DuiLib
