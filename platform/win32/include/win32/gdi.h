// The gdi32 subset: rectangular regions, which give a window its shape (SetWindowRgn in
// user.h). Regions are usable from any thread.
#pragma once

#include "win32/types.h"

struct HRGN__;
typedef HRGN__* HRGN;
typedef void* HGDIOBJ;

// What GetWindowRgn found.
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2

// The rectangle from (x1, y1) to (x2, y2), corners in either order; empty when either side is
// zero wide.
HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
// Frees a region the caller still owns. FALSE for anything else, among them a region handed to
// SetWindowRgn, which belongs to the window from then on.
BOOL DeleteObject(HGDIOBJ ho);
