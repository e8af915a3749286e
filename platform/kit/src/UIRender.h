// The kit's private render layer over cairo and pango. Controls paint through a
// CRenderContext; decoded images live in each manager's CRenderCache. Nothing here is seen
// by the system: public headers only forward-declare these classes.
#pragma once

#include <cairo.h>

#include <future>
#include <map>
#include <string>
#include <vector>

#include "UIRect.h"
#include "kit/UIAttribute.h"
#include "kit/UIDefine.h"
#include "win32/types.h"

namespace DuiLib {

class CPaintManagerUI;
class CControlUI;

// Decoded images of one manager, by resource name (case ignored). Failed loads are
// remembered too, so a missing image costs one lookup per cache rather than one per paint.
class CRenderCache {
 public:
  struct TImage {
    // ARGB32, premultiplied. An image drawn for scale 2 carries that as the surface's device
    // scale, so it is drawn in points like any other and lands at full resolution.
    cairo_surface_t* pSurface = nullptr;
    int nWidth = 0;  // in points
    int nHeight = 0;
  };

  CRenderCache() = default;
  ~CRenderCache();
  CRenderCache(const CRenderCache&) = delete;
  CRenderCache& operator=(const CRenderCache&) = delete;

  // null when the resource is missing or is not a PNG the decoder accepts. For a screen of
  // nScale pixels per point (2 and more), "name@2x.png" beside "name.png" is taken when the
  // archive has it; its size in points is half its pixels.
  const TImage* GetImage(LPCTSTR pstrName, int nScale = 1);
  // Reads an image a window will draw and starts decoding it on a thread of its own when it is
  // large (a window's background), so that GetImage finds it decoded or nearly so; a small one
  // GetImage decodes from the bytes read here. One already decoded or read is left alone.
  void Prefetch(LPCTSTR pstrName, int nScale = 1);
  void Clear();

  // Decodes PNG bytes; null on failure. The caller owns the surface.
  static cairo_surface_t* DecodePng(const std::vector<BYTE>& data);

 private:
  // The surface of one resource: its decode under way is waited for, else it is read and
  // decoded now. Null when missing or not a PNG; the caller owns the surface.
  cairo_surface_t* DecodeResource(const std::wstring& sResource);

  std::map<std::wstring, TImage> m_images;
  std::map<std::wstring, std::future<cairo_surface_t*>> m_pending;  // by resource key
};

// Starts decoding the large background images of a tree of controls (CRenderCache::Prefetch)
// for a window painted at nScale, before its first paint needs them.
void PrefetchBackgrounds(CRenderCache& cache, CControlUI* pRoot, int nScale);

class CRenderContext {
 public:
  CRenderContext(cairo_t* pCairo, CPaintManagerUI* pManager, const RECT& rcPaint);
  ~CRenderContext();
  CRenderContext(const CRenderContext&) = delete;
  CRenderContext& operator=(const CRenderContext&) = delete;

  cairo_t* GetCairo() const { return m_pCairo; }
  CPaintManagerUI* GetManager() const { return m_pManager; }
  const RECT& GetPaintRect() const { return m_rcPaint; }

  // Restricts drawing to rc (within any clip already pushed) until the matching PopClip.
  void PushClip(const RECT& rc);
  void PopClip();

  void FillRect(const RECT& rc, DWORD dwColor);
  // A frame of nSize pixels inside rc.
  void DrawBorder(const RECT& rc, int nSize, DWORD dwColor);
  // Draws info over rcControl (source part, nine-grid corners, dest, fade, hole). False
  // when the image cannot be loaded or nothing of it would show.
  bool DrawImage(const RECT& rcControl, const TImageInfo& info);
  // One line of text in rc, aligned by the DT_* bits of uStyle.
  void DrawText(const RECT& rc, LPCTSTR pstrText, int iFont, DWORD dwColor, UINT uStyle);

  // Paints a control tree over rcPaint.
  static void PaintTree(CPaintManagerUI& manager, cairo_t* pCairo, const RECT& rcPaint);

 private:
  // Draws the source part rcSrc of the image into rcDst, scaling when the sizes differ.
  void DrawPiece(const CRenderCache::TImage& image, const RECT& rcSrc, const RECT& rcDst, double dAlpha);

  cairo_t* m_pCairo;
  CPaintManagerUI* m_pManager;
  RECT m_rcPaint;
  int m_nClipDepth = 0;
};

}  // namespace DuiLib
