// A label that reacts to the mouse: hot while the pointer is over it, pushed while the left
// button went down on it and the pointer stays over it, and a "click" notification to the
// manager's notifiers when the button is released over it.
#pragma once

#include "kit/UILabel.h"

namespace DuiLib {

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  LPCTSTR GetNormalImage() const { return m_sNormalImage; }
  void SetNormalImage(LPCTSTR pstrImage);
  LPCTSTR GetHotImage() const { return m_sHotImage; }
  void SetHotImage(LPCTSTR pstrImage);
  LPCTSTR GetPushedImage() const { return m_sPushedImage; }
  void SetPushedImage(LPCTSTR pstrImage);
  LPCTSTR GetDisabledImage() const { return m_sDisabledImage; }
  void SetDisabledImage(LPCTSTR pstrImage);

  // UISTATE_* bits.
  UINT GetButtonState() const { return m_uButtonState; }
  bool IsHot() const { return (m_uButtonState & UISTATE_HOT) != 0; }
  bool IsPushed() const { return (m_uButtonState & UISTATE_PUSHED) != 0; }
  // Sends "click" as a release over the button would. False when disabled or hidden.
  virtual bool Activate();

  void SetEnabled(bool bEnabled = true) override;
  void SetVisible(bool bVisible = true) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DoEvent(TEventUI& event) override;
  // The image of the current state; a state without an image of its own shows the normal one.
  void PaintStatusImage(CRenderContext& render) override;

 protected:
  void SetState(UINT uState);

  UINT m_uButtonState = 0;
  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sDisabledImage;
};

}  // namespace DuiLib
