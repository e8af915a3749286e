#include "kit/UIButton.h"

#include "UIRect.h"
#include "UIRender.h"
#include "kit/UIAttribute.h"
#include "kit/UIManager.h"
#include "win32/strings.h"

namespace DuiLib {

CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

LPCTSTR CButtonUI::GetClass() const { return L"Button"; }

LPVOID CButtonUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _wcsicmp(pstrName, L"Button") == 0) return this;
  return CLabelUI::GetInterface(pstrName);
}

void CButtonUI::SetNormalImage(LPCTSTR pstrImage) {
  m_sNormalImage = pstrImage;
  Invalidate();
}

void CButtonUI::SetHotImage(LPCTSTR pstrImage) {
  m_sHotImage = pstrImage;
  Invalidate();
}

void CButtonUI::SetPushedImage(LPCTSTR pstrImage) {
  m_sPushedImage = pstrImage;
  Invalidate();
}

void CButtonUI::SetDisabledImage(LPCTSTR pstrImage) {
  m_sDisabledImage = pstrImage;
  Invalidate();
}

void CButtonUI::SetState(UINT uState) {
  if (uState == m_uButtonState) return;
  m_uButtonState = uState;
  Invalidate();
}

bool CButtonUI::Activate() {
  if (!IsEnabled() || !IsVisible()) return false;
  if (m_pManager != nullptr) m_pManager->SendNotify(this, L"click");
  return true;
}

void CButtonUI::SetEnabled(bool bEnabled) {
  CLabelUI::SetEnabled(bEnabled);
  // A disabled button forgets the mouse: it must not come back hot or pushed.
  if (!bEnabled) SetState(0);
}

void CButtonUI::SetVisible(bool bVisible) {
  CLabelUI::SetVisible(bVisible);
  if (!bVisible) SetState(0);
}

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  if (_wcsicmp(pstrName, L"normalimage") == 0) {
    SetNormalImage(pstrValue);
  } else if (_wcsicmp(pstrName, L"hotimage") == 0) {
    SetHotImage(pstrValue);
  } else if (_wcsicmp(pstrName, L"pushedimage") == 0) {
    SetPushedImage(pstrValue);
  } else if (_wcsicmp(pstrName, L"disabledimage") == 0) {
    SetDisabledImage(pstrValue);
  } else {
    CLabelUI::SetAttribute(pstrName, pstrValue);
  }
}

void CButtonUI::DoEvent(TEventUI& event) {
  if (!IsEnabled() || !IsVisible()) {
    CLabelUI::DoEvent(event);
    return;
  }
  const bool bInside = PtInRectUI(m_rcItem, event.ptMouse);
  switch (event.Type) {
    case UIEVENT_MOUSEENTER:
      SetState(m_uButtonState | UISTATE_HOT);
      return;
    case UIEVENT_MOUSELEAVE:
      // While captured the button stays captured; it only stops looking pushed.
      SetState(m_uButtonState & ~static_cast<UINT>(UISTATE_HOT | UISTATE_PUSHED));
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (bInside) SetState(m_uButtonState | UISTATE_PUSHED | UISTATE_CAPTURED);
      return;
    case UIEVENT_MOUSEMOVE:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        SetState(bInside ? (m_uButtonState | UISTATE_PUSHED)
                         : (m_uButtonState & ~static_cast<UINT>(UISTATE_PUSHED)));
      }
      return;
    case UIEVENT_BUTTONUP:
      if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
        SetState(m_uButtonState & ~static_cast<UINT>(UISTATE_PUSHED | UISTATE_CAPTURED));
        if (bInside) Activate();
      }
      return;
    default:
      CLabelUI::DoEvent(event);
      return;
  }
}

void CButtonUI::PaintStatusImage(CRenderContext& render) {
  LPCTSTR pstrImage = nullptr;
  if (!IsEnabled()) {
    pstrImage = m_sDisabledImage;
  } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
    pstrImage = m_sPushedImage;
  } else if ((m_uButtonState & UISTATE_HOT) != 0) {
    pstrImage = m_sHotImage;
  }
  if (pstrImage == nullptr || *pstrImage == L'\0' || !DrawImage(render, pstrImage)) {
    if (!m_sNormalImage.IsEmpty()) DrawImage(render, m_sNormalImage);
  }
}

}  // namespace DuiLib
