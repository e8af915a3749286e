#include "UIRender.h"

#include <chrono>
#include <cstring>
#include <cwctype>
#include <system_error>

#include "kit/UIContainer.h"
#include "kit/UIControl.h"
#include "kit/UIManager.h"

namespace DuiLib {

namespace {

struct TPngReader {
  const std::vector<BYTE>* pData;
  size_t nPos;
};

cairo_status_t ReadPng(void* pClosure, unsigned char* pOut, unsigned int nLength) {
  auto* pReader = static_cast<TPngReader*>(pClosure);
  const size_t nLeft = pReader->pData->size() - pReader->nPos;
  if (nLength > nLeft) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(pOut, pReader->pData->data() + pReader->nPos, nLength);
  pReader->nPos += nLength;
  return CAIRO_STATUS_SUCCESS;
}

void SetColor(cairo_t* pCairo, DWORD dwColor) {
  cairo_set_source_rgba(pCairo, ((dwColor >> 16) & 0xFF) / 255.0, ((dwColor >> 8) & 0xFF) / 255.0,
                        (dwColor & 0xFF) / 255.0, ((dwColor >> 24) & 0xFF) / 255.0);
}

std::wstring CacheKey(LPCTSTR pstrName) {
  std::wstring sKey(pstrName);
  for (wchar_t& ch : sKey) {
    ch = ch == L'\\' ? L'/' : static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
  }
  return sKey;
}

// The cache's key of an image drawn at one or at two and more pixels per point.
std::wstring ImageKey(LPCTSTR pstrName, bool bDouble) { return CacheKey(pstrName) + (bDouble ? L"@2x" : L""); }

LONG Min(LONG a, LONG b) { return a < b ? a : b; }

// A compressed image this large takes 10 ms or more to decode (the login window's 1496x775
// background about 20): worth a thread of its own. Smaller ones decode at the paint.
constexpr size_t kPrefetchBytes = 64 * 1024;

// "imgs/frame.png" -> "imgs/frame@2x.png"; empty for a name without ".png".
std::wstring DoubleName(LPCTSTR pstrName) {
  std::wstring sName(pstrName);
  if (sName.size() < 4) return std::wstring();
  std::wstring sExt = sName.substr(sName.size() - 4);
  for (wchar_t& ch : sExt) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
  if (sExt != L".png") return std::wstring();
  return sName.insert(sName.size() - 4, L"@2x");
}

// Device pixels per point of what the context draws on: 2 on a window at scale 2, 1 offscreen.
int DeviceScale(cairo_t* pCairo) {
  double dx = 1.0, dy = 1.0;
  cairo_surface_get_device_scale(cairo_get_target(pCairo), &dx, &dy);
  return dx >= 1.5 ? 2 : 1;
}

double SurfaceScale(cairo_surface_t* pSurface) {
  double dx = 1.0, dy = 1.0;
  cairo_surface_get_device_scale(pSurface, &dx, &dy);
  return dx;
}

// Splits a corner pair that does not fit a length so both keep their share of it.
void FitCorners(LONG nLength, LONG& nFirst, LONG& nSecond) {
  if (nFirst + nSecond <= nLength) return;
  const LONG nTotal = nFirst + nSecond;
  nFirst = nTotal > 0 ? static_cast<LONG>(static_cast<long long>(nLength) * nFirst / nTotal) : 0;
  nSecond = nLength - nFirst;
}

}  // namespace

// --- CRenderCache ---------------------------------------------------------------------------

CRenderCache::~CRenderCache() { Clear(); }

void CRenderCache::Clear() {
  for (auto& kv : m_images) {
    if (kv.second.pSurface != nullptr) cairo_surface_destroy(kv.second.pSurface);
  }
  m_images.clear();
  // A decode under way is waited for, so that its thread ends here and its surface is freed;
  // one left to the paint is dropped undone.
  for (auto& kv : m_pending) {
    if (kv.second.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) continue;
    if (cairo_surface_t* pSurface = kv.second.get()) cairo_surface_destroy(pSurface);
  }
  m_pending.clear();
}

cairo_surface_t* CRenderCache::DecodePng(const std::vector<BYTE>& data) {
  static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() < sizeof(kSignature) || std::memcmp(data.data(), kSignature, sizeof(kSignature)) != 0) {
    return nullptr;
  }
  TPngReader reader = {&data, 0};
  cairo_surface_t* pSurface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  if (cairo_surface_status(pSurface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pSurface);
    return nullptr;
  }
  // Opaque PNGs decode to RGB24, whose unused byte is undefined; drawing works on ARGB32
  // only, so every image has one format and its alpha is always meaningful.
  if (cairo_image_surface_get_format(pSurface) != CAIRO_FORMAT_ARGB32) {
    const int w = cairo_image_surface_get_width(pSurface);
    const int h = cairo_image_surface_get_height(pSurface);
    cairo_surface_t* pArgb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* pCairo = cairo_create(pArgb);
    cairo_set_source_surface(pCairo, pSurface, 0, 0);
    cairo_paint(pCairo);
    cairo_destroy(pCairo);
    cairo_surface_destroy(pSurface);
    pSurface = pArgb;
    if (cairo_surface_status(pSurface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(pSurface);
      return nullptr;
    }
  }
  return pSurface;
}

cairo_surface_t* CRenderCache::DecodeResource(const std::wstring& sResource) {
  auto it = m_pending.find(CacheKey(sResource.c_str()));
  if (it != m_pending.end()) {
    cairo_surface_t* pSurface = it->second.get();
    m_pending.erase(it);
    return pSurface;
  }
  std::vector<BYTE> data;
  if (!CPaintManagerUI::LoadResourceData(sResource.c_str(), data)) return nullptr;
  return DecodePng(data);
}

const CRenderCache::TImage* CRenderCache::GetImage(LPCTSTR pstrName, int nScale) {
  if (pstrName == nullptr || *pstrName == L'\0') return nullptr;
  const bool bDouble = nScale >= 2;
  const std::wstring sKey = ImageKey(pstrName, bDouble);
  auto it = m_images.find(sKey);
  if (it == m_images.end()) {
    TImage image;
    const std::wstring sDouble = bDouble ? DoubleName(pstrName) : std::wstring();
    if (!sDouble.empty()) image.pSurface = DecodeResource(sDouble);
    if (image.pSurface != nullptr) {
      cairo_surface_set_device_scale(image.pSurface, 2.0, 2.0);
      image.nWidth = (cairo_image_surface_get_width(image.pSurface) + 1) / 2;
      image.nHeight = (cairo_image_surface_get_height(image.pSurface) + 1) / 2;
    } else if (bDouble) {
      // No image drawn for the scale: the plain one, which the painting scales smoothly.
      const TImage* pPlain = GetImage(pstrName, 1);
      if (pPlain == nullptr) return nullptr;
      image = *pPlain;
      cairo_surface_reference(image.pSurface);
    } else {
      image.pSurface = DecodeResource(pstrName);
      if (image.pSurface != nullptr) {
        image.nWidth = cairo_image_surface_get_width(image.pSurface);
        image.nHeight = cairo_image_surface_get_height(image.pSurface);
      }
    }
    it = m_images.emplace(sKey, image).first;
  }
  return it->second.pSurface != nullptr ? &it->second : nullptr;
}

void CRenderCache::Prefetch(LPCTSTR pstrName, int nScale) {
  if (pstrName == nullptr || *pstrName == L'\0') return;
  const bool bDouble = nScale >= 2;
  if (m_images.count(ImageKey(pstrName, bDouble)) != 0) return;
  // The resource GetImage will take: the image drawn for the scale when there is one.
  std::vector<BYTE> data;
  std::wstring sResource = bDouble ? DoubleName(pstrName) : std::wstring();
  if (sResource.empty() || !CPaintManagerUI::LoadResourceData(sResource.c_str(), data)) {
    sResource = pstrName;
    if (!CPaintManagerUI::LoadResourceData(pstrName, data)) return;
  }
  const std::wstring sResourceKey = CacheKey(sResource.c_str());
  if (m_pending.count(sResourceKey) != 0) return;
  // A small image is decoded by GetImage on the painting thread, from the bytes read here.
  const std::launch policy = data.size() < kPrefetchBytes ? std::launch::deferred : std::launch::async;
  try {
    m_pending.emplace(sResourceKey, std::async(policy, [bytes = std::move(data)] { return DecodePng(bytes); }));
  } catch (const std::system_error&) {
    // No thread to be had: GetImage reads and decodes the image itself when it is first drawn.
  }
}

void PrefetchBackgrounds(CRenderCache& cache, CControlUI* pRoot, int nScale) {
  if (pRoot == nullptr) return;
  TImageInfo info;
  if (ParseImageString(pRoot->GetBkImage(), info)) cache.Prefetch(info.sFile, nScale);
  auto* pContainer = static_cast<CContainerUI*>(pRoot->GetInterface(L"Container"));
  if (pContainer == nullptr) return;
  for (int i = 0; i < pContainer->GetCount(); ++i) PrefetchBackgrounds(cache, pContainer->GetItemAt(i), nScale);
}

// --- CRenderContext -------------------------------------------------------------------------

CRenderContext::CRenderContext(cairo_t* pCairo, CPaintManagerUI* pManager, const RECT& rcPaint)
    : m_pCairo(pCairo), m_pManager(pManager), m_rcPaint(rcPaint) {
  cairo_save(m_pCairo);
}

CRenderContext::~CRenderContext() {
  // A control that returned early without popping must not leave its clip behind.
  while (m_nClipDepth > 0) PopClip();
  cairo_restore(m_pCairo);
}

void CRenderContext::PushClip(const RECT& rc) {
  cairo_save(m_pCairo);
  cairo_rectangle(m_pCairo, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  cairo_clip(m_pCairo);
  ++m_nClipDepth;
}

void CRenderContext::PopClip() {
  if (m_nClipDepth == 0) return;
  cairo_restore(m_pCairo);
  --m_nClipDepth;
}

void CRenderContext::FillRect(const RECT& rc, DWORD dwColor) {
  if (IsRectEmptyUI(rc)) return;
  SetColor(m_pCairo, dwColor);
  cairo_rectangle(m_pCairo, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  cairo_fill(m_pCairo);
}

void CRenderContext::DrawBorder(const RECT& rc, int nSize, DWORD dwColor) {
  if (IsRectEmptyUI(rc) || nSize <= 0) return;
  const LONG w = rc.right - rc.left;
  const LONG h = rc.bottom - rc.top;
  const LONG n = Min(nSize, Min((w + 1) / 2, (h + 1) / 2));
  // Four bands rather than a stroke, so the frame covers whole pixels and never overlaps.
  FillRect(RECT{rc.left, rc.top, rc.right, rc.top + n}, dwColor);
  FillRect(RECT{rc.left, rc.bottom - n, rc.right, rc.bottom}, dwColor);
  FillRect(RECT{rc.left, rc.top + n, rc.left + n, rc.bottom - n}, dwColor);
  FillRect(RECT{rc.right - n, rc.top + n, rc.right, rc.bottom - n}, dwColor);
}

void CRenderContext::DrawPiece(const CRenderCache::TImage& image, const RECT& rcSrc, const RECT& rcDst,
                               double dAlpha) {
  const int sw = rcSrc.right - rcSrc.left;
  const int sh = rcSrc.bottom - rcSrc.top;
  const int dw = rcDst.right - rcDst.left;
  const int dh = rcDst.bottom - rcDst.top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  cairo_save(m_pCairo);
  cairo_rectangle(m_pCairo, rcDst.left, rcDst.top, dw, dh);
  cairo_clip(m_pCairo);
  cairo_surface_t* pPiece = nullptr;
  cairo_pattern_t* pPattern = nullptr;
  const double dImageScale = SurfaceScale(image.pSurface);
  if (sw == dw && sh == dh) {
    // Unscaled: the pixels land exactly, straight from the whole image; an image drawn for
    // fewer pixels per point than the screen has is enlarged smoothly instead.
    pPattern = cairo_pattern_create_for_surface(image.pSurface);
    cairo_pattern_set_filter(pPattern, dImageScale >= DeviceScale(m_pCairo) ? CAIRO_FILTER_NEAREST
                                                                           : CAIRO_FILTER_GOOD);
    if (dImageScale < DeviceScale(m_pCairo)) cairo_pattern_set_extend(pPattern, CAIRO_EXTEND_PAD);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, rcSrc.left - rcDst.left, rcSrc.top - rcDst.top);
    cairo_pattern_set_matrix(pPattern, &m);
  } else {
    // Scaled: a copy of just this piece, padded at its edges, so the filter never blends in
    // the neighbouring piece's pixels.
    // The copy keeps the image's own pixels per point.
    const int nPixels = dImageScale >= 1.5 ? 2 : 1;
    pPiece = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw * nPixels, sh * nPixels);
    cairo_surface_set_device_scale(pPiece, nPixels, nPixels);
    cairo_t* pCopy = cairo_create(pPiece);
    cairo_set_operator(pCopy, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(pCopy, image.pSurface, -rcSrc.left, -rcSrc.top);
    cairo_paint(pCopy);
    cairo_destroy(pCopy);
    pPattern = cairo_pattern_create_for_surface(pPiece);
    cairo_pattern_set_extend(pPattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pPattern, CAIRO_FILTER_GOOD);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, static_cast<double>(sw) / dw, static_cast<double>(sh) / dh);
    cairo_matrix_translate(&m, -rcDst.left, -rcDst.top);
    cairo_pattern_set_matrix(pPattern, &m);
  }
  cairo_set_source(m_pCairo, pPattern);
  if (dAlpha >= 1.0) {
    cairo_paint(m_pCairo);
  } else {
    cairo_paint_with_alpha(m_pCairo, dAlpha);
  }
  cairo_pattern_destroy(pPattern);
  if (pPiece != nullptr) cairo_surface_destroy(pPiece);
  cairo_restore(m_pCairo);
}

bool CRenderContext::DrawImage(const RECT& rcControl, const TImageInfo& info) {
  if (m_pManager == nullptr) return false;
  const CRenderCache::TImage* pImage = m_pManager->GetRenderCache().GetImage(info.sFile, DeviceScale(m_pCairo));
  if (pImage == nullptr) return false;

  RECT rcSrc = {0, 0, pImage->nWidth, pImage->nHeight};
  if (info.bSourceSet) {
    // A source reaching past the image is cut to it: the strip may be shorter than a skin
    // thinks, and nothing outside the pixels may be read.
    const RECT rcImage = rcSrc;
    if (!IntersectRectUI(rcSrc, info.rcSource, rcImage)) return false;
  }
  RECT rcDst = rcControl;
  if (info.bDestSet) {
    const RECT rcWanted = {rcControl.left + info.rcDest.left, rcControl.top + info.rcDest.top,
                           rcControl.left + info.rcDest.right, rcControl.top + info.rcDest.bottom};
    if (!IntersectRectUI(rcDst, rcWanted, rcControl)) return false;
  }
  if (IsRectEmptyUI(rcDst)) return false;

  const LONG sw = rcSrc.right - rcSrc.left;
  const LONG sh = rcSrc.bottom - rcSrc.top;
  const LONG dw = rcDst.right - rcDst.left;
  const LONG dh = rcDst.bottom - rcDst.top;
  // Corners as the image has them, then as they fit the destination.
  LONG sl = Min(info.rcCorner.left, sw), sr = Min(info.rcCorner.right, sw);
  LONG st = Min(info.rcCorner.top, sh), sb = Min(info.rcCorner.bottom, sh);
  FitCorners(sw, sl, sr);
  FitCorners(sh, st, sb);
  LONG dl = sl, dr = sr, dt = st, db = sb;
  FitCorners(dw, dl, dr);
  FitCorners(dh, dt, db);

  const LONG sx[4] = {rcSrc.left, rcSrc.left + sl, rcSrc.right - sr, rcSrc.right};
  const LONG sy[4] = {rcSrc.top, rcSrc.top + st, rcSrc.bottom - sb, rcSrc.bottom};
  const LONG dx[4] = {rcDst.left, rcDst.left + dl, rcDst.right - dr, rcDst.right};
  const LONG dy[4] = {rcDst.top, rcDst.top + dt, rcDst.bottom - db, rcDst.bottom};
  const double dAlpha = info.uFade / 255.0;
  if (info.uFade == 0) return true;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (info.bHole && row == 1 && col == 1) continue;
      DrawPiece(*pImage, RECT{sx[col], sy[row], sx[col + 1], sy[row + 1]},
                RECT{dx[col], dy[row], dx[col + 1], dy[row + 1]}, dAlpha);
    }
  }
  return true;
}

void CRenderContext::PaintTree(CPaintManagerUI& manager, cairo_t* pCairo, const RECT& rcPaint) {
  CControlUI* pRoot = manager.GetRoot();
  if (pRoot == nullptr || !pRoot->IsVisible()) return;
  CRenderContext render(pCairo, &manager, rcPaint);
  pRoot->DoPaint(render, rcPaint);
}

}  // namespace DuiLib
