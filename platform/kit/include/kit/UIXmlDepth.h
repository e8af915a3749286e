// A pre-flight walk over XML before TinyXML sees it, for every text that comes from outside:
// the kit's skins and the system's documents from the network. TinyXML parses (and later
// frees) each nesting level of elements with one more level of recursion, so a megabyte of
// "<a>" would overflow the stack of whichever thread parses it. Where it reads UTF-8 it steps
// over each multi-byte sequence as a whole: a sequence cut short (text ending in "\xEA") makes
// it read past the end of the text, and one cut by markup hides that markup from any check.
// The walk reads the text the way TinyXML will, without recursion and without building
// anything.
#pragma once

namespace DuiLib {

// How TinyXML is told to read the text. Detect is its default: byte by byte until a
// byte-order mark or the document's first declaration says UTF-8 (a declaration without an
// encoding says so too), then UTF-8. Utf8 is UTF-8 from the first byte, whatever a declaration
// names; the kit parses its skins so.
enum class EXmlEncoding { Detect, Utf8 };

// The most elements TinyXML would hold open at once parsing pszText as eEncoding says (the
// root counts as one, an element that closes itself too), or -1 when that passes nLimit (the
// walk stops there) or when a part the parser reads as UTF-8 holds a multi-byte sequence cut
// short. A null text is 0: it holds nothing.
int MeasureXmlDepth(const char* pszText, int nLimit, EXmlEncoding eEncoding);

}  // namespace DuiLib
