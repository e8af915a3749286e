#include "kit/UIManager.h"

#include <algorithm>

#include "UIRect.h"
#include "UIRender.h"
#include "UIResourceState.h"
#include "kit/UIAttribute.h"
#include "kit/UIContainer.h"
#include "kit/UIControl.h"
#include "win32/WindowGlue.h"
#include "win32/strings.h"

namespace DuiLib {

namespace {

bool Is(LPCTSTR a, LPCTSTR b) { return _wcsicmp(a, b) == 0; }

TFontInfo MakeFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
  TFontInfo font;
  font.sFontName = pStrFontName;
  font.iSize = nSize;
  font.bBold = bBold;
  font.bUnderline = bUnderline;
  font.bItalic = bItalic;
  return font;
}

const TFontInfo& KitDefaultFont() {
  static const TFontInfo s_font;
  return s_font;
}

LONG NonNegative(LONG n) { return n < 0 ? 0 : n; }

}  // namespace

CPaintManagerUI::CPaintManagerUI() = default;

CPaintManagerUI::~CPaintManagerUI() {
  *m_pAlive = false;
  CControlUI* pRoot = m_pRoot;
  m_pRoot = nullptr;
  delete pRoot;
  delete m_pRenderCache;
  m_pRenderCache = nullptr;
}

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
  if (pControl == m_pRoot) return pControl != nullptr;
  CControlUI* pOld = m_pRoot;
  m_pRoot = nullptr;
  delete pOld;
  m_pEventHover = nullptr;
  m_pEventClick = nullptr;
  m_pRoot = pControl;
  if (m_pRoot == nullptr) return false;
  InitControls(m_pRoot, nullptr);
  m_bUpdateNeeded = true;
  // The window is not on the screen yet: its background decodes meanwhile.
  PrefetchBackgrounds(GetRenderCache(), m_pRoot, Win32WindowScale(m_hWndPaint));
  return true;
}

void CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
  if (pControl != nullptr) pControl->SetManager(this, pParent);
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
  if (m_pRoot == nullptr || pstrName == nullptr) return nullptr;
  return m_pRoot->FindControl(pstrName);
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  if (m_pRoot == nullptr) return nullptr;
  return m_pRoot->FindControlAt(pt);
}

void CPaintManagerUI::ReapControl(CControlUI* pControl) {
  if (m_pEventHover == pControl) m_pEventHover = nullptr;
  if (m_pEventClick == pControl) m_pEventClick = nullptr;
  if (m_pRoot == pControl) m_pRoot = nullptr;
}

bool CPaintManagerUI::SendMouseEvent(int iType, POINT pt, WPARAM wKeyState) {
  // Every event may end in a handler that destroys the window and this manager with it; after
  // each one nothing of this object is touched unless it is still there.
  const std::shared_ptr<bool> pAlive = m_pAlive;
  auto Send = [&](CControlUI* pControl, int iEventType) {
    TEventUI event;
    event.Type = iEventType;
    event.pSender = pControl;
    event.ptMouse = pt;
    event.wKeyState = static_cast<WORD>(wKeyState);
    event.dwTimestamp = 0;
    pControl->DoEvent(event);
    return *pAlive;
  };
  CControlUI* pUnder = FindControl(pt);
  if (pUnder != nullptr && !pUnder->IsEnabled()) pUnder = nullptr;
  // Hover follows the pointer on every event, except that a captured control stays the only
  // one that hears of the mouse until the button is released.
  if (iType == UIEVENT_MOUSELEAVE) pUnder = nullptr;
  if (pUnder != m_pEventHover && (m_pEventClick == nullptr || iType == UIEVENT_MOUSELEAVE)) {
    if (CControlUI* pOld = m_pEventHover) {
      m_pEventHover = nullptr;
      if (!Send(pOld, UIEVENT_MOUSELEAVE)) return true;
    }
    m_pEventHover = pUnder;
    if (pUnder != nullptr && !Send(pUnder, UIEVENT_MOUSEENTER)) return true;
  }
  switch (iType) {
    case UIEVENT_MOUSEMOVE:
      if (m_pEventClick != nullptr) {
        Send(m_pEventClick, UIEVENT_MOUSEMOVE);
        return true;
      }
      if (m_pEventHover == nullptr) return false;
      Send(m_pEventHover, UIEVENT_MOUSEMOVE);
      return true;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      m_pEventClick = pUnder;
      if (pUnder != nullptr) Send(pUnder, iType);
      return pUnder != nullptr;
    case UIEVENT_BUTTONUP: {
      CControlUI* pCaptured = m_pEventClick;
      m_pEventClick = nullptr;
      // The release may delete the control (a click that closes a panel) or the whole window;
      // nothing of either is touched afterwards.
      if (pCaptured != nullptr && !Send(pCaptured, UIEVENT_BUTTONUP)) return true;
      // Hover catches up with where the pointer is now.
      if (m_pEventClick == nullptr) {
        CControlUI* pNow = FindControl(pt);
        if (pNow != m_pEventHover) {
          if (CControlUI* pOld = m_pEventHover) {
            m_pEventHover = nullptr;
            if (!Send(pOld, UIEVENT_MOUSELEAVE)) return true;
          }
          m_pEventHover = pNow;
          if (pNow != nullptr) Send(pNow, UIEVENT_MOUSEENTER);
        }
      }
      return pCaptured != nullptr;
    }
    case UIEVENT_MOUSELEAVE:
      return true;
    default:
      if (m_pEventHover == nullptr) return false;
      Send(m_pEventHover, iType);
      return true;
  }
}

void CPaintManagerUI::AddNotifier(INotifyUI* pNotifier) {
  if (pNotifier == nullptr) return;
  if (std::find(m_notifiers.begin(), m_notifiers.end(), pNotifier) == m_notifiers.end()) {
    m_notifiers.push_back(pNotifier);
  }
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier) {
  m_notifiers.erase(std::remove(m_notifiers.begin(), m_notifiers.end(), pNotifier), m_notifiers.end());
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam) {
  TNotifyUI msg;
  msg.pSender = pControl;
  msg.sType = pstrMessage;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg) {
  // A notifier may add or remove notifiers (or close the window) while handling a click, so
  // the list is walked from a copy and each entry checked to still be registered.
  const std::vector<INotifyUI*> notifiers = m_notifiers;
  const std::shared_ptr<bool> pAlive = m_pAlive;
  for (INotifyUI* pNotifier : notifiers) {
    if (std::find(m_notifiers.begin(), m_notifiers.end(), pNotifier) != m_notifiers.end()) {
      pNotifier->Notify(msg);
      if (!*pAlive) return;  // the notifier closed the window for good
    }
  }
}

void CPaintManagerUI::SetClientSize(SIZE sz) {
  sz.cx = NonNegative(sz.cx);
  sz.cy = NonNegative(sz.cy);
  if (sz.cx == m_szClient.cx && sz.cy == m_szClient.cy) return;
  m_szClient = sz;
  m_bUpdateNeeded = true;
  Invalidate(RECT{0, 0, sz.cx, sz.cy});
}

bool CPaintManagerUI::UpdateLayout() {
  if (m_pRoot == nullptr) return false;
  if (!m_bUpdateNeeded && !m_pRoot->IsUpdateNeeded()) return false;
  m_bUpdateNeeded = false;
  // The whole tree is laid out again: trees are small, and a partial pass would have to know
  // which ancestors' sizes a change reaches.
  m_pRoot->SetPos(RECT{0, 0, m_szClient.cx, m_szClient.cy});
  return true;
}

void CPaintManagerUI::Invalidate(const RECT& rcItem) {
  RECT rc;
  UnionRectUI(rc, m_rcInvalid, rcItem);
  m_rcInvalid = rc;
}

void CPaintManagerUI::SetInitSize(int cx, int cy) { m_szInitWindowSize = {NonNegative(cx), NonNegative(cy)}; }

void CPaintManagerUI::SetMinInfo(int cx, int cy) { m_szMinWindow = {NonNegative(cx), NonNegative(cy)}; }

void CPaintManagerUI::SetMaxInfo(int cx, int cy) { m_szMaxWindow = {NonNegative(cx), NonNegative(cy)}; }

void CPaintManagerUI::SetRoundCorner(int cx, int cy) { m_szRoundCorner = {NonNegative(cx), NonNegative(cy)}; }

void CPaintManagerUI::SetWindowAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  auto it = std::find_if(m_windowAttributes.begin(), m_windowAttributes.end(),
                         [&](const auto& kv) { return kv.first.CompareNoCase(pstrName) == 0; });
  if (it != m_windowAttributes.end()) {
    it->second = pstrValue;
  } else {
    m_windowAttributes.emplace_back(CDuiString(pstrName), CDuiString(pstrValue));
  }

  SIZE sz;
  RECT rc;
  if (Is(pstrName, L"size")) {
    if (ParseSize(pstrValue, sz)) SetInitSize(sz.cx, sz.cy);
  } else if (Is(pstrName, L"mininfo")) {
    if (ParseSize(pstrValue, sz)) SetMinInfo(sz.cx, sz.cy);
  } else if (Is(pstrName, L"maxinfo")) {
    if (ParseSize(pstrValue, sz)) SetMaxInfo(sz.cx, sz.cy);
  } else if (Is(pstrName, L"caption")) {
    if (ParseRect(pstrValue, rc)) SetCaptionRect(rc);
  } else if (Is(pstrName, L"sizebox")) {
    if (ParseRect(pstrValue, rc)) SetSizeBox(rc);
  } else if (Is(pstrName, L"roundcorner")) {
    if (ParseSize(pstrValue, sz)) SetRoundCorner(sz.cx, sz.cy);
  } else if (Is(pstrName, L"bktrans")) {
    SetBackgroundTransparent(ParseBool(pstrValue));
  } else if (Is(pstrName, L"defaultfontcolor")) {
    DWORD dw = 0;
    if (ParseColor(pstrValue, dw)) SetDefaultFontColor(dw);
  }
}

LPCTSTR CPaintManagerUI::GetWindowAttribute(LPCTSTR pstrName) const {
  if (pstrName == nullptr) return nullptr;
  for (const auto& kv : m_windowAttributes) {
    if (kv.first.CompareNoCase(pstrName) == 0) return kv.second.GetData();
  }
  return nullptr;
}

bool CPaintManagerUI::AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                              bool bItalic, bool bShared) {
  if (id < 0 || nSize < 1) return false;
  const TFontInfo font = MakeFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
  if (bShared) {
    ResourceState().sharedFonts[id] = font;
  } else {
    m_fonts[id] = font;
  }
  return true;
}

void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                     bool bItalic, bool bShared) {
  if (nSize < 1) nSize = KitDefaultFont().iSize;
  const TFontInfo font = MakeFont(pStrFontName, nSize, bBold, bUnderline, bItalic);
  if (bShared) {
    TResourceState& state = ResourceState();
    state.sharedDefaultFont = font;
    state.bHasSharedDefaultFont = true;
  } else {
    m_defaultFont = font;
    m_bHasDefaultFont = true;
  }
}

bool CPaintManagerUI::HasFont(int id) const {
  return m_fonts.count(id) != 0 || ResourceState().sharedFonts.count(id) != 0;
}

const TFontInfo& CPaintManagerUI::GetFontInfo(int id) const {
  auto it = m_fonts.find(id);
  if (it != m_fonts.end()) return it->second;
  const TResourceState& state = ResourceState();
  auto shared = state.sharedFonts.find(id);
  if (shared != state.sharedFonts.end()) return shared->second;
  return GetDefaultFontInfo();
}

const TFontInfo& CPaintManagerUI::GetDefaultFontInfo() const {
  if (m_bHasDefaultFont) return m_defaultFont;
  const TResourceState& state = ResourceState();
  if (state.bHasSharedDefaultFont) return state.sharedDefaultFont;
  return KitDefaultFont();
}

void CPaintManagerUI::RemoveAllFonts() {
  m_fonts.clear();
  m_defaultFont = TFontInfo();
  m_bHasDefaultFont = false;
}

CRenderCache& CPaintManagerUI::GetRenderCache() {
  if (m_pRenderCache == nullptr) m_pRenderCache = new CRenderCache();
  return *m_pRenderCache;
}

bool CPaintManagerUI::GetImageSize(LPCTSTR pstrImage, SIZE& sz) {
  const CRenderCache::TImage* pImage = GetRenderCache().GetImage(pstrImage);
  if (pImage == nullptr) return false;
  sz = {pImage->nWidth, pImage->nHeight};
  return true;
}

void CPaintManagerUI::RemoveAllImages() {
  if (m_pRenderCache != nullptr) m_pRenderCache->Clear();
}

bool CPaintManagerUI::RenderTo(unsigned char* pBgra, int width, int height, int stride) {
  if (pBgra == nullptr || m_pRoot == nullptr || width <= 0 || height <= 0) return false;
  if (width > kMaxCoordinate || height > kMaxCoordinate) return false;
  if (stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) || stride % 4 != 0) {
    return false;
  }
  cairo_surface_t* pSurface =
      cairo_image_surface_create_for_data(pBgra, CAIRO_FORMAT_ARGB32, width, height, stride);
  if (cairo_surface_status(pSurface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pSurface);
    return false;
  }
  cairo_t* pCairo = cairo_create(pSurface);
  cairo_set_operator(pCairo, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(pCairo, 0, 0, 0, m_bBackgroundTransparent ? 0.0 : 1.0);
  cairo_paint(pCairo);
  cairo_set_operator(pCairo, CAIRO_OPERATOR_OVER);

  SetClientSize(SIZE{width, height});
  UpdateLayout();
  CRenderContext::PaintTree(*this, pCairo, RECT{0, 0, width, height});

  const bool bOk = cairo_status(pCairo) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(pCairo);
  cairo_surface_flush(pSurface);
  cairo_surface_destroy(pSurface);
  return bOk;
}

}  // namespace DuiLib
