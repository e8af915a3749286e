// Rectangle arithmetic of the kit (the window subset has no user32 rectangle calls).
#pragma once

#include "win32/types.h"

namespace DuiLib {

inline bool IsRectEmptyUI(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

// False (and rcOut empty) when the two do not overlap.
inline bool IntersectRectUI(RECT& rcOut, const RECT& a, const RECT& b) {
  rcOut.left = a.left > b.left ? a.left : b.left;
  rcOut.top = a.top > b.top ? a.top : b.top;
  rcOut.right = a.right < b.right ? a.right : b.right;
  rcOut.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  if (IsRectEmptyUI(rcOut)) {
    rcOut = {0, 0, 0, 0};
    return false;
  }
  return true;
}

// An empty side takes no part.
inline void UnionRectUI(RECT& rcOut, const RECT& a, const RECT& b) {
  if (IsRectEmptyUI(a)) {
    rcOut = IsRectEmptyUI(b) ? RECT{0, 0, 0, 0} : b;
    return;
  }
  if (IsRectEmptyUI(b)) {
    rcOut = a;
    return;
  }
  rcOut.left = a.left < b.left ? a.left : b.left;
  rcOut.top = a.top < b.top ? a.top : b.top;
  rcOut.right = a.right > b.right ? a.right : b.right;
  rcOut.bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
}

inline bool PtInRectUI(const RECT& rc, POINT pt) {
  return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

}  // namespace DuiLib
