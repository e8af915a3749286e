// A pre-flight walk over a skin's XML before TinyXML sees it. The kit parses skins as UTF-8
// from the first byte, and TinyXML then steps over each multi-byte sequence as a whole: a
// sequence cut short (text ending in "\xEA") makes it read past the end of the text, and one
// cut by markup hides that markup from any check. TinyXML also parses (and later frees) each
// nesting level of elements with one more level of recursion, so a deep text would overflow
// the stack. This walk reads the text the way TinyXML will, without recursion and without
// building anything.
#pragma once

namespace DuiLib {

// The most elements TinyXML would hold open at once parsing pszText as UTF-8 (the root counts
// as one, an element that closes itself too), or -1 when that passes nLimit or when a
// multi-byte sequence of the text is cut short. A null text is 0.
int MeasureXmlDepth(const char* pszText, int nLimit);

}  // namespace DuiLib
