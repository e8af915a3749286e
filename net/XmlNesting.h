// A pre-flight check for documents that come from the network before TinyXML sees them.
// TinyXML parses (and later frees) each nesting level of elements with one more level of
// recursion, so a body of a megabyte of "<a>" would overflow the stack of whichever thread
// parses it. This check walks the text the way TinyXML will, without recursion and without
// building anything, and says whether parsing it stays within a nesting depth.
#pragma once

// Deeper than any configuration document needs, and far below what a thread's stack holds.
inline constexpr int kMaxXmlNesting = 256;

// True when TinyXML, given pszText with its default encoding, would never hold more than
// nMaxDepth elements open at once (the root counts as one). False when it would, and also for
// a text TinyXML would read as UTF-8 whose multi-byte sequences are cut short: TinyXML steps
// over such a sequence as if it were whole, hiding the markup after it from any check, and
// past the end of the text when the sequence is cut by it. A null text is true: it holds
// nothing.
bool IsXmlNestingWithin(const char* pszText, int nMaxDepth = kMaxXmlNesting);
