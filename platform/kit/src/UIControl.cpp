#include "kit/UIControl.h"

#include <cmath>
#include <cwchar>

#include "UIRect.h"
#include "UIRender.h"
#include "kit/UIAttribute.h"
#include "kit/UIManager.h"
#include "win32/strings.h"

namespace DuiLib {

namespace {

LONG ClampSize(LONG n, LONG nMax) { return n < 0 ? 0 : (n > nMax ? nMax : n); }

bool Is(LPCTSTR a, LPCTSTR b) { return _wcsicmp(a, b) == 0; }

}  // namespace

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  // The manager may hold the control as hot or captured; it must not outlive that.
  if (m_pManager != nullptr) m_pManager->ReapControl(this);
}

CDuiString CControlUI::GetName() const { return m_sName; }

void CControlUI::SetName(LPCTSTR pstrName) { m_sName = pstrName; }

LPCTSTR CControlUI::GetClass() const { return L"Control"; }

LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && Is(pstrName, L"Control")) return this;
  return nullptr;
}

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent) {
  m_pManager = pManager;
  m_pParent = pParent;
}

void CControlUI::SetPos(RECT rc) {
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  RECT rcOld = m_rcItem;
  m_rcItem = rc;
  m_bUpdateNeeded = false;
  if (m_pManager != nullptr) {
    RECT rcBoth;
    UnionRectUI(rcBoth, rcOld, m_rcItem);
    m_pManager->Invalidate(rcBoth);
  }
}

void CControlUI::SetPadding(RECT rcPadding) {
  m_rcPadding = rcPadding;
  NeedParentUpdate();
}

void CControlUI::SetFixedWidth(int cx) {
  m_cxyFixed.cx = ClampSize(cx, kMaxCoordinate);
  NeedParentUpdate();
}

void CControlUI::SetFixedHeight(int cy) {
  m_cxyFixed.cy = ClampSize(cy, kMaxCoordinate);
  NeedParentUpdate();
}

void CControlUI::SetMinWidth(int cx) {
  m_cxyMin.cx = ClampSize(cx, kMaxCoordinate);
  NeedParentUpdate();
}

void CControlUI::SetMaxWidth(int cx) {
  m_cxyMax.cx = ClampSize(cx, kMaxSize);
  NeedParentUpdate();
}

void CControlUI::SetMinHeight(int cy) {
  m_cxyMin.cy = ClampSize(cy, kMaxCoordinate);
  NeedParentUpdate();
}

void CControlUI::SetMaxHeight(int cy) {
  m_cxyMax.cy = ClampSize(cy, kMaxSize);
  NeedParentUpdate();
}

SIZE CControlUI::EstimateSize(SIZE /*szAvailable*/) { return m_cxyFixed; }

void CControlUI::SetFloat(bool bFloat) {
  m_bFloat = bFloat;
  NeedParentUpdate();
}

void CControlUI::SetFloatPos(RECT rc) {
  m_rcXY = rc;
  NeedParentUpdate();
}

void CControlUI::SetFloatAnchors(const double adAnchors[4]) {
  for (int i = 0; i < 4; ++i) m_adAnchors[i] = adAnchors[i];
  NeedParentUpdate();
}

RECT CControlUI::CalcFloatPos(const RECT& rcBox) const {
  const double dW = static_cast<double>(rcBox.right - rcBox.left);
  const double dH = static_cast<double>(rcBox.bottom - rcBox.top);
  auto At = [](LONG nStart, double dLength, double dFraction, LONG nOffset) {
    return nStart + static_cast<LONG>(std::lround(dLength * dFraction)) + nOffset;
  };
  RECT rc;
  rc.left = At(rcBox.left, dW, m_adAnchors[0], m_rcXY.left);
  rc.top = At(rcBox.top, dH, m_adAnchors[1], m_rcXY.top);
  // An edge anchored with its opposite (the usual case) takes the fixed size when there is
  // one; otherwise the pos rect's own far edge.
  if (m_adAnchors[2] == m_adAnchors[0] && m_cxyFixed.cx > 0) {
    rc.right = rc.left + m_cxyFixed.cx;
  } else {
    rc.right = At(rcBox.left, dW, m_adAnchors[2], m_rcXY.right);
  }
  if (m_adAnchors[3] == m_adAnchors[1] && m_cxyFixed.cy > 0) {
    rc.bottom = rc.top + m_cxyFixed.cy;
  } else {
    rc.bottom = At(rcBox.top, dH, m_adAnchors[3], m_rcXY.bottom);
  }
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

void CControlUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  const bool bWasVisible = IsVisible();
  m_bVisible = bVisible;
  if (bWasVisible != IsVisible()) {
    Invalidate();
    NeedParentUpdate();
  }
}

void CControlUI::SetInternVisible(bool bVisible) { m_bInternVisible = bVisible; }

void CControlUI::SetEnabled(bool bEnabled) {
  if (m_bEnabled == bEnabled) return;
  m_bEnabled = bEnabled;
  Invalidate();
}

void CControlUI::NeedUpdate() {
  m_bUpdateNeeded = true;
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
  Invalidate();
}

void CControlUI::NeedParentUpdate() {
  if (m_pParent != nullptr) {
    m_pParent->NeedUpdate();
  } else {
    NeedUpdate();
  }
}

void CControlUI::Invalidate() {
  if (m_pManager != nullptr && !IsRectEmptyUI(m_rcItem)) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::SetBkColor(DWORD dwColor) {
  m_dwBackColor = dwColor;
  Invalidate();
}

void CControlUI::SetBkImage(LPCTSTR pstrImage) {
  m_sBkImage = pstrImage;
  Invalidate();
}

void CControlUI::SetBorderSize(int nSize) {
  m_nBorderSize = nSize < 0 ? 0 : nSize;
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD dwColor) {
  m_dwBorderColor = dwColor;
  Invalidate();
}

CDuiString CControlUI::GetText() const { return m_sText; }

void CControlUI::SetText(LPCTSTR pstrText) {
  m_sText = pstrText;
  Invalidate();
}

void CControlUI::SetFont(int iFont) {
  m_iFont = iFont < -1 ? -1 : iFont;
  Invalidate();
}

void CControlUI::SetTextColor(DWORD dwColor) {
  m_dwTextColor = dwColor;
  Invalidate();
}

void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  RECT rc;
  SIZE sz;
  int n = 0;
  DWORD dw = 0;
  if (Is(pstrName, L"name")) {
    SetName(pstrValue);
  } else if (Is(pstrName, L"pos")) {
    if (ParseRect(pstrValue, rc)) {
      SetFloatPos(rc);
      // As in every skin written for the kit: pos also gives the size.
      SetFixedWidth(rc.right - rc.left);
      SetFixedHeight(rc.bottom - rc.top);
    }
  } else if (Is(pstrName, L"padding")) {
    if (ParseRect(pstrValue, rc)) SetPadding(rc);
  } else if (Is(pstrName, L"width")) {
    if (ParseInt(pstrValue, n)) SetFixedWidth(n);
  } else if (Is(pstrName, L"height")) {
    if (ParseInt(pstrValue, n)) SetFixedHeight(n);
  } else if (Is(pstrName, L"minwidth")) {
    if (ParseInt(pstrValue, n)) SetMinWidth(n);
  } else if (Is(pstrName, L"minheight")) {
    if (ParseInt(pstrValue, n)) SetMinHeight(n);
  } else if (Is(pstrName, L"maxwidth")) {
    if (ParseInt(pstrValue, n)) SetMaxWidth(n);
  } else if (Is(pstrName, L"maxheight")) {
    if (ParseInt(pstrValue, n)) SetMaxHeight(n);
  } else if (Is(pstrName, L"float")) {
    double ad[4];
    if (std::wcschr(pstrValue, L',') != nullptr) {
      if (ParseFractions(pstrValue, ad)) {
        SetFloatAnchors(ad);
        SetFloat(true);
      }
    } else {
      SetFloat(ParseBool(pstrValue));
    }
  } else if (Is(pstrName, L"visible")) {
    SetVisible(ParseBool(pstrValue));
  } else if (Is(pstrName, L"enabled")) {
    SetEnabled(ParseBool(pstrValue));
  } else if (Is(pstrName, L"mouse")) {
    SetMouseEnabled(ParseBool(pstrValue));
  } else if (Is(pstrName, L"bkcolor")) {
    if (ParseColor(pstrValue, dw)) SetBkColor(dw);
  } else if (Is(pstrName, L"bkimage")) {
    SetBkImage(pstrValue);
  } else if (Is(pstrName, L"bordersize")) {
    if (ParseInt(pstrValue, n)) SetBorderSize(n);
  } else if (Is(pstrName, L"bordercolor")) {
    if (ParseColor(pstrValue, dw)) SetBorderColor(dw);
  } else if (Is(pstrName, L"text")) {
    SetText(pstrValue);
  } else if (Is(pstrName, L"tooltip")) {
    SetToolTip(pstrValue);
  } else if (Is(pstrName, L"font")) {
    if (ParseInt(pstrValue, n)) SetFont(n);
  } else if (Is(pstrName, L"textcolor")) {
    if (ParseColor(pstrValue, dw)) SetTextColor(dw);
  } else if (Is(pstrName, L"userdata")) {
    SetUserData(pstrValue);
  } else if (Is(pstrName, L"size")) {
    if (ParseSize(pstrValue, sz)) {
      SetFixedWidth(sz.cx);
      SetFixedHeight(sz.cy);
    }
  }
}

CControlUI* CControlUI::FindControlAt(POINT pt) {
  if (!IsVisible() || !m_bMouseEnabled || !PtInRectUI(m_rcItem, pt)) return nullptr;
  return this;
}

CControlUI* CControlUI::FindControl(LPCTSTR pstrName) {
  if (pstrName == nullptr || m_sName.IsEmpty()) return nullptr;
  return m_sName.CompareNoCase(pstrName) == 0 ? this : nullptr;
}

void CControlUI::DoEvent(TEventUI& event) {
  // Nothing to do for a plain control; a parent may want what its child did not use.
  if (m_pParent != nullptr && event.pSender == this) {
    m_pParent->DoEvent(event);
  }
}

void CControlUI::DoPaint(CRenderContext& render, const RECT& rcPaint) {
  RECT rcVisible;
  if (!IntersectRectUI(rcVisible, rcPaint, m_rcItem)) return;
  render.PushClip(rcVisible);
  PaintBkColor(render);
  PaintBkImage(render);
  PaintStatusImage(render);
  PaintText(render);
  PaintBorder(render);
  render.PopClip();
}

void CControlUI::PaintBkColor(CRenderContext& render) {
  if (m_dwBackColor != 0) render.FillRect(m_rcItem, m_dwBackColor);
}

void CControlUI::PaintBkImage(CRenderContext& render) {
  if (!m_sBkImage.IsEmpty()) DrawImage(render, m_sBkImage);
}

void CControlUI::PaintStatusImage(CRenderContext& /*render*/) {}

void CControlUI::PaintText(CRenderContext& /*render*/) {}

void CControlUI::PaintBorder(CRenderContext& render) {
  if (m_nBorderSize > 0 && m_dwBorderColor != 0) {
    render.DrawBorder(m_rcItem, m_nBorderSize, m_dwBorderColor);
  }
}

bool CControlUI::DrawImage(CRenderContext& render, LPCTSTR pstrImage) {
  TImageInfo info;
  if (!ParseImageString(pstrImage, info)) return false;
  return render.DrawImage(m_rcItem, info);
}

}  // namespace DuiLib
