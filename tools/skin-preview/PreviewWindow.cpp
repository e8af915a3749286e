#include "PreviewWindow.h"

#include <cairo.h>

#include <utility>
#include <vector>

#include "kit/UIContainer.h"
#include "win32/strings.h"

using DuiLib::CControlUI;
using DuiLib::CDuiString;

CPreviewWnd::CPreviewWnd(const std::wstring& sSkinFile, FirstPaint onFirstPaint, PaintNotCounted onNotCounted)
    : m_sSkinFile(sSkinFile), m_onFirstPaint(std::move(onFirstPaint)), m_onNotCounted(std::move(onNotCounted)) {}

LPCTSTR CPreviewWnd::GetWindowClassName() const { return L"ZQSkinPreview"; }

CDuiString CPreviewWnd::GetSkinFile() { return CDuiString(m_sSkinFile.c_str()); }

CControlUI* CPreviewWnd::CreateControl(LPCTSTR pstrClass) {
  if (_wcsicmp(pstrClass, L"CefBrowser") == 0 || _wcsicmp(pstrClass, L"Wnd") == 0) {
    return new DuiLib::CContainerUI();
  }
  return nullptr;
}

LRESULT CPreviewWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  PostQuitMessage(0);
  return 0;
}

LRESULT CPreviewWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == kPreviewPaintedMessage) {
    if (m_onFirstPaint) m_onFirstPaint(*this);
    return 0;
  }
  if (uMsg != WM_PAINT || m_bPainted) return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
  RECT rcClient{};
  GetClientRect(m_hWnd, &rcClient);
  const LRESULT lRes = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
  // The paint the window manager asks for first may come before the skin's size applies;
  // the one that counts covers the whole window at that size.
  const SIZE szSkin = m_pm.GetInitSize();
  const bool bSkinSize = (szSkin.cx <= 0 || szSkin.cx == rcClient.right) &&
                         (szSkin.cy <= 0 || szSkin.cy == rcClient.bottom);
  if (bSkinSize && rcClient.right > 0 && rcClient.bottom > 0) {
    m_bPainted = true;
    PostMessage(kPreviewPaintedMessage);
  } else if (m_onNotCounted && (rcClient.right != m_szNotCounted.cx || rcClient.bottom != m_szNotCounted.cy)) {
    m_szNotCounted = SIZE{rcClient.right, rcClient.bottom};
    m_onNotCounted(m_szNotCounted, szSkin);
  }
  return lRes;
}

bool CPreviewWnd::WriteScreenshot(const std::string& sPath) {
  RECT rcClient{};
  GetClientRect(m_hWnd, &rcClient);
  const int nWidth = rcClient.right;
  const int nHeight = rcClient.bottom;
  if (nWidth <= 0 || nHeight <= 0) return false;
  const int nStride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, nWidth);
  std::vector<unsigned char> pixels(static_cast<size_t>(nStride) * static_cast<size_t>(nHeight));
  if (!m_pm.RenderTo(pixels.data(), nWidth, nHeight, nStride)) return false;
  cairo_surface_t* pSurface =
      cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, nWidth, nHeight, nStride);
  const bool bOk = cairo_surface_write_to_png(pSurface, sPath.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(pSurface);
  return bOk;
}
