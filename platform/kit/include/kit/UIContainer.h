// A control holding other controls. It owns its children: Remove and the destructor delete
// them. Its own visibility is handed down, so a hidden container hides its whole subtree
// without touching the children's own flags.
#pragma once

#include <vector>

#include "kit/UIControl.h"

namespace DuiLib {

class CContainerUI : public CControlUI {
 public:
  CContainerUI() = default;
  ~CContainerUI() override;

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent) override;

  // Takes ownership. False (and the control not taken) for null or a control already here.
  virtual bool Add(CControlUI* pControl);
  virtual bool AddAt(CControlUI* pControl, int iIndex);
  // Deletes the child. False when it is not a child of this container.
  virtual bool Remove(CControlUI* pControl);
  // Deletes every child.
  virtual void RemoveAll();
  CControlUI* GetItemAt(int iIndex) const;
  int GetItemIndex(CControlUI* pControl) const;
  int GetCount() const { return static_cast<int>(m_items.size()); }

  RECT GetInset() const { return m_rcInset; }
  void SetInset(RECT rcInset);
  int GetChildPadding() const { return m_iChildPadding; }
  void SetChildPadding(int iPadding);
  // The box children are laid out in: the control's rectangle less its inset, never negative.
  RECT GetInsetBox() const;

  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  void SetPos(RECT rc) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  CControlUI* FindControl(LPCTSTR pstrName) override;
  CControlUI* FindControlAt(POINT pt) override;
  void DoPaint(CRenderContext& render, const RECT& rcPaint) override;

 protected:
  // Places the children inside the inset box. A plain container stacks every flowing child
  // over the whole box (as the kit's containers always have); layouts override it.
  virtual void LayoutChildren(const RECT& rcBox);
  // Places the float children; layouts call it after placing the flow.
  void LayoutFloatChildren(const RECT& rcBox);

  std::vector<CControlUI*> m_items;
  RECT m_rcInset = {0, 0, 0, 0};
  int m_iChildPadding = 0;
};

}  // namespace DuiLib
