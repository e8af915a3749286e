// Parsing of the attribute values skins are written in. Every parser either fills its result
// and returns true, or returns false and leaves the result as it was, so a control keeps its
// default for a value it cannot read instead of taking half of it.
#pragma once

#include "kit/DuiString.h"
#include "win32/types.h"

namespace DuiLib {

// Coordinates and sizes are clamped to this magnitude, so that sums of a few of them in the
// layout can never overflow a LONG whatever a skin writes.
constexpr LONG kMaxCoordinate = 100000;

// "#AARRGGBB", or "#RRGGBB" for an opaque colour; the result is 0xAARRGGBB.
bool ParseColor(LPCTSTR pstrValue, DWORD& dwColor);

// "l,t,r,b" with blanks allowed around the numbers. Missing trailing parts are 0 ("5" is
// 5,0,0,0; "" is all 0). Anything else in a part (letters, a lone sign, a fifth part) fails.
// Negative numbers are kept (an inset of -1 pulls a child over its parent's edge); numbers
// past kMaxCoordinate are clamped to it.
bool ParseRect(LPCTSTR pstrValue, RECT& rc);
// "w,h" under the rules of ParseRect.
bool ParseSize(LPCTSTR pstrValue, SIZE& sz);
// One integer under the rules of ParseRect.
bool ParseInt(LPCTSTR pstrValue, int& nValue);
// "l,t,r,b" of fractions (0 .. 1, "0.5"); missing parts are 0; values are clamped to 0 .. 1.
bool ParseFractions(LPCTSTR pstrValue, double adValues[4]);
// "true" is true (case ignored), every other text false.
bool ParseBool(LPCTSTR pstrValue);

// How an image string asks for an image to be drawn.
struct TImageInfo {
  CDuiString sFile;              // entry name in the archive or file under the resource path
  RECT rcSource = {0, 0, 0, 0};  // part of the image; unset: all of it
  bool bSourceSet = false;
  RECT rcCorner = {0, 0, 0, 0};  // nine-grid borders kept while the middle stretches
  RECT rcDest = {0, 0, 0, 0};    // place within the control; unset: the whole control
  bool bDestSet = false;
  BYTE uFade = 255;    // opacity applied to the image
  bool bHole = false;  // nine-grid without its middle
};

// Either a plain path ("imgs/6_n.png") or key='value' pairs: file or res (the same thing:
// resources are looked up by name wherever they are), source, corner, dest, fade, hole.
// Returns false, leaving info as it was, for an empty string, an unbalanced quote, a pair
// without '=', a missing file, a source or corner with a negative part, a fade outside
// 0..255, or any value the rules above do not read. Unknown keys are skipped, so skins made
// for a newer kit still draw.
bool ParseImageString(LPCTSTR pstrValue, TImageInfo& info);

}  // namespace DuiLib
