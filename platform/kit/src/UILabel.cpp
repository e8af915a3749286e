#include "kit/UILabel.h"

#include "UIRender.h"
#include "kit/UIAttribute.h"
#include "kit/UIManager.h"
#include "win32/strings.h"

namespace DuiLib {

CLabelUI::CLabelUI() = default;

LPCTSTR CLabelUI::GetClass() const { return L"Label"; }

LPVOID CLabelUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _wcsicmp(pstrName, L"Label") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

void CLabelUI::SetTextStyle(UINT uStyle) {
  m_uTextStyle = uStyle;
  Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc) {
  m_rcTextPadding = rc;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD dwColor) {
  m_dwDisabledTextColor = dwColor;
  Invalidate();
}

void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  if (_wcsicmp(pstrName, L"align") == 0) {
    UINT uStyle = m_uTextStyle & ~static_cast<UINT>(DT_CENTER | DT_RIGHT);
    if (_wcsicmp(pstrValue, L"center") == 0) {
      SetTextStyle(uStyle | DT_CENTER);
    } else if (_wcsicmp(pstrValue, L"right") == 0) {
      SetTextStyle(uStyle | DT_RIGHT);
    } else if (_wcsicmp(pstrValue, L"left") == 0) {
      SetTextStyle(uStyle);
    }
  } else if (_wcsicmp(pstrName, L"valign") == 0) {
    UINT uStyle = m_uTextStyle & ~static_cast<UINT>(DT_VCENTER | DT_BOTTOM);
    // The skins write both "vcenter" and "center".
    if (_wcsicmp(pstrValue, L"vcenter") == 0 || _wcsicmp(pstrValue, L"center") == 0) {
      SetTextStyle(uStyle | DT_VCENTER);
    } else if (_wcsicmp(pstrValue, L"bottom") == 0) {
      SetTextStyle(uStyle | DT_BOTTOM);
    } else if (_wcsicmp(pstrValue, L"top") == 0) {
      SetTextStyle(uStyle);
    }
  } else if (_wcsicmp(pstrName, L"endellipsis") == 0) {
    SetTextStyle(ParseBool(pstrValue) ? (m_uTextStyle | DT_END_ELLIPSIS)
                                      : (m_uTextStyle & ~static_cast<UINT>(DT_END_ELLIPSIS)));
  } else if (_wcsicmp(pstrName, L"textpadding") == 0) {
    RECT rc;
    if (ParseRect(pstrValue, rc)) SetTextPadding(rc);
  } else if (_wcsicmp(pstrName, L"disabledtextcolor") == 0) {
    DWORD dw = 0;
    if (ParseColor(pstrValue, dw)) SetDisabledTextColor(dw);
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

void CLabelUI::PaintText(CRenderContext& render) {
  if (m_sText.IsEmpty()) return;
  DWORD dwColor = m_dwTextColor;
  if (!IsEnabled() && m_dwDisabledTextColor != 0) dwColor = m_dwDisabledTextColor;
  // 0 is "not set" in skins: the manager's default colour applies.
  if (dwColor == 0 && m_pManager != nullptr) dwColor = m_pManager->GetDefaultFontColor();
  if (dwColor == 0) dwColor = 0xFF000000;
  RECT rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.top += m_rcTextPadding.top;
  rc.right -= m_rcTextPadding.right;
  rc.bottom -= m_rcTextPadding.bottom;
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  render.DrawText(rc, m_sText, m_iFont, dwColor, m_uTextStyle);
}

}  // namespace DuiLib
