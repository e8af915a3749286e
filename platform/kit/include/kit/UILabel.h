// A control that draws one line of text inside its rectangle less its text padding.
#pragma once

#include "kit/UIControl.h"

namespace DuiLib {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  // DT_* bits: DT_LEFT / DT_CENTER / DT_RIGHT, DT_TOP / DT_VCENTER / DT_BOTTOM.
  UINT GetTextStyle() const { return m_uTextStyle; }
  void SetTextStyle(UINT uStyle);
  RECT GetTextPadding() const { return m_rcTextPadding; }
  void SetTextPadding(RECT rc);
  DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
  void SetDisabledTextColor(DWORD dwColor);

  // align: left, center, right; valign: top, vcenter (or center), bottom.
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintText(CRenderContext& render) override;

 protected:
  UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
  RECT m_rcTextPadding = {0, 0, 0, 0};
  DWORD m_dwDisabledTextColor = 0;
};

}  // namespace DuiLib
