// Icons over GdkPixbuf, read from the executable's resources, and the system cursors. Icons
// are registered while alive so that a stale handle (a destroyed icon set on a window or the
// tray) is refused rather than read.
#include <mutex>
#include <set>
#include <utility>

#include "win32/FileNames.h"
#include "win32/GObjectHolder.h"
#include "win32/Utf8.h"
#include "WindowImpl.h"
#include "win32/WindowGlue.h"
#include "win32/kernel.h"

// Icons and system cursors share one handle type, which carries either a pixbuf or a GDK cursor
// number. Pixbufs come from resources, a file, a plain tile or a caller's image, and NewIcon sizes
// and registers them; LoadCursorW registers its own handles. The lookups and DestroyIcon check the
// mutex-guarded set of live handles before they read a handle. Shared handles sit in function
// statics and outlast DestroyIcon.
struct HICON__ {
  CGObjectRef<GdkPixbuf> pixbuf;
  int cursor = -1;  // a GdkCursorType for the system cursors
  bool bShared = false;
};

namespace {

constexpr int kDefaultIconSize = 32;

struct SIcons {
  std::mutex mutex;
  std::set<HICON> live;
};

// Allocated once and not deleted, so the set and its mutex remain usable while other static
// objects are destroyed at exit.
SIcons& Icons() {
  static SIcons* pIcons = new SIcons;
  return *pIcons;
}

HICON Register(HICON hIcon) {
  std::lock_guard<std::mutex> lock(Icons().mutex);
  Icons().live.insert(hIcon);
  return hIcon;
}

// The set compares pointer values only, so a handle whose object is gone can be tested without
// reading it.
bool Live(HICON hIcon) {
  std::lock_guard<std::mutex> lock(Icons().mutex);
  return hIcon && Icons().live.count(hIcon) != 0;
}

CGObjectRef<GdkPixbuf> Decode(const void* pData, DWORD cbData) {
  auto loader = CGObjectRef<GdkPixbufLoader>::Adopt(gdk_pixbuf_loader_new());
  GdkPixbufLoader* pLoader = loader.Get();
  if (gdk_pixbuf_loader_write(pLoader, static_cast<const guchar*>(pData), cbData, nullptr) &&
      gdk_pixbuf_loader_close(pLoader, nullptr))
    return CGObjectRef<GdkPixbuf>::Ref(gdk_pixbuf_loader_get_pixbuf(pLoader));
  gdk_pixbuf_loader_close(pLoader, nullptr);
  return {};
}

CGObjectRef<GdkPixbuf> FromResources(HINSTANCE hInst, LPCWSTR name) {
  HRSRC hRes = FindResourceW(hInst, name, RT_GROUP_ICON);
  if (!hRes) hRes = FindResourceW(hInst, name, RT_ICON);
  if (!hRes) return {};
  HGLOBAL hData = LoadResource(hInst, hRes);
  LPVOID pData = hData ? LockResource(hData) : nullptr;
  DWORD cbData = SizeofResource(hInst, hRes);
  CGObjectRef<GdkPixbuf> pixbuf = pData && cbData ? Decode(pData, cbData) : CGObjectRef<GdkPixbuf>();
  // Reached only when a resource was found but gave no image; a failed lookup has returned above.
  if (!pixbuf) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return pixbuf;
}

// The generic program icon: a plain tile, so that it exists without any icon theme.
CGObjectRef<GdkPixbuf> GenericIcon() {
  auto pixbuf = CGObjectRef<GdkPixbuf>::Adopt(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kDefaultIconSize, kDefaultIconSize));
  // A new pixbuf's memory is not initialised, so the fill is required. The colour is RGBA: the
  // final FF makes the tile opaque.
  gdk_pixbuf_fill(pixbuf.Get(), 0x3A6EA5FF);
  return pixbuf;
}

HICON NewIcon(CGObjectRef<GdkPixbuf> pixbuf, int cx, int cy) {
  GdkPixbuf* pPixbuf = pixbuf.Get();
  if (!pPixbuf) return nullptr;
  // A size of zero or less keeps that side of the image, and the sides scale independently: 16 by
  // 0 on a 48x48 image gives 16x48.
  if ((cx > 0 || cy > 0) && (cx != gdk_pixbuf_get_width(pPixbuf) || cy != gdk_pixbuf_get_height(pPixbuf))) {
    int w = cx > 0 ? cx : gdk_pixbuf_get_width(pPixbuf);
    int h = cy > 0 ? cy : gdk_pixbuf_get_height(pPixbuf);
    // The source stays alive during scaling, since the old reference is dropped only when the
    // result is assigned.
    pixbuf = CGObjectRef<GdkPixbuf>::Adopt(gdk_pixbuf_scale_simple(pPixbuf, w, h, GDK_INTERP_BILINEAR));
  }
  auto hIcon = new HICON__;
  hIcon->pixbuf = std::move(pixbuf);
  return Register(hIcon);
}

// An unknown id gives -1 and not 0, because GDK_X_CURSOR is itself 0.
int CursorFor(ULONG_PTR id) {
  switch (id) {
    case 32512: return GDK_LEFT_PTR;
    case 32513: return GDK_XTERM;
    case 32514: return GDK_WATCH;
    case 32515: return GDK_CROSSHAIR;
    case 32642: return GDK_BOTTOM_RIGHT_CORNER;
    case 32643: return GDK_BOTTOM_LEFT_CORNER;
    case 32644: return GDK_SB_H_DOUBLE_ARROW;
    case 32645: return GDK_SB_V_DOUBLE_ARROW;
    case 32646: return GDK_FLEUR;
    case 32648: return GDK_X_CURSOR;
    case 32649: return GDK_HAND2;
    default: return -1;
  }
}

}  // namespace

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  if (!lpIconName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!hInstance) {
    static HICON s_hGeneric = nullptr;
    if (!s_hGeneric) {
      s_hGeneric = NewIcon(GenericIcon(), 0, 0);
      s_hGeneric->bShared = true;
    }
    return s_hGeneric;
  }
  return NewIcon(FromResources(hInstance, lpIconName), 0, 0);
}

HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  // System cursors ignore the requested size and come back as the shared handle.
  if (type == IMAGE_CURSOR && !hInst && !(fuLoad & LR_LOADFROMFILE)) return LoadCursorW(nullptr, name);
  if (type != IMAGE_ICON || !name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Only a side left at 0 gets the default; without the flag, 0 reaches NewIcon and keeps the
  // image's own side.
  if ((fuLoad & LR_DEFAULTSIZE) && cx == 0) cx = kDefaultIconSize;
  if ((fuLoad & LR_DEFAULTSIZE) && cy == 0) cy = kDefaultIconSize;
  CGObjectRef<GdkPixbuf> pixbuf;
  if (fuLoad & LR_LOADFROMFILE) {
    if (IS_INTRESOURCE(name)) return nullptr;
    std::string path;
    if (Win32FileNameFromWide(name, path))
      pixbuf = CGObjectRef<GdkPixbuf>::Adopt(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
    if (!pixbuf) SetLastError(ERROR_FILE_NOT_FOUND);
  } else if (!hInst) {
    pixbuf = GenericIcon();
  } else {
    pixbuf = FromResources(hInst, name);
  }
  return NewIcon(std::move(pixbuf), cx, cy);
}

BOOL DestroyIcon(HICON hIcon) {
  if (!Live(hIcon)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Reports success but keeps the object, since the loaders' statics hand out this same pointer
  // again.
  if (hIcon->bShared) return TRUE;
  {
    // The handle leaves the set before the delete, so later lookups refuse it.
    std::lock_guard<std::mutex> lock(Icons().mutex);
    Icons().live.erase(hIcon);
  }
  delete hIcon;
  return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
  int cursor = hInstance || !IS_INTRESOURCE(lpCursorName)
                   ? -1
                   : CursorFor(reinterpret_cast<ULONG_PTR>(lpCursorName));
  if (cursor < 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  static std::mutex s_mutex;
  // GDK's cursor numbers are even, so halving them packs the table: GDK_XTERM, 152, lands in slot
  // 76, the last one.
  static HCURSOR s_cursors[GDK_LAST_CURSOR / 2 + 1] = {};
  std::lock_guard<std::mutex> lock(s_mutex);
  HCURSOR& hCursor = s_cursors[cursor / 2];
  if (!hCursor) {
    hCursor = new HICON__;
    hCursor->cursor = cursor;
    hCursor->bShared = true;
    // Takes the icon mutex while s_mutex is held; code holding the icon mutex must therefore not
    // call LoadCursorW.
    Register(hCursor);
  }
  return hCursor;
}

GdkCursorType Win32CursorType(HCURSOR hCursor) {
  // Null, destroyed and plain icon handles all fall back to the arrow.
  return Live(hCursor) && hCursor->cursor >= 0 ? static_cast<GdkCursorType>(hCursor->cursor)
                                               : GDK_LEFT_PTR;
}

// The pointer is borrowed: a caller that needs it beyond DestroyIcon must take its own reference.
// A cursor handle has no pixbuf and gives null.
GdkPixbuf* Win32IconPixbuf(HICON hIcon) { return Live(hIcon) ? hIcon->pixbuf.Get() : nullptr; }
GdkPixbuf* Win32IconImage(HICON hIcon) { return Win32IconPixbuf(hIcon); }

HICON Win32IconFromImage(GdkPixbuf* pPixbuf) {
  if (!pPixbuf) return nullptr;
  // The icon adds its own reference, so the caller keeps its own; with no size asked, both share
  // the same pixels.
  return NewIcon(CGObjectRef<GdkPixbuf>::Ref(pPixbuf), 0, 0);
}
