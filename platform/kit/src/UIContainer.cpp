#include "kit/UIContainer.h"

#include <algorithm>

#include "UIRect.h"
#include "UIRender.h"
#include "kit/UIAttribute.h"
#include "kit/UIManager.h"
#include "win32/strings.h"

namespace DuiLib {

CContainerUI::~CContainerUI() {
  for (CControlUI* pControl : m_items) delete pControl;
  m_items.clear();
}

LPCTSTR CContainerUI::GetClass() const { return L"Container"; }

LPVOID CContainerUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _wcsicmp(pstrName, L"Container") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent) {
  CControlUI::SetManager(pManager, pParent);
  for (CControlUI* pControl : m_items) pControl->SetManager(pManager, this);
}

bool CContainerUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
  if (pControl == nullptr || pControl == this || iIndex < 0 || iIndex > GetCount()) return false;
  if (std::find(m_items.begin(), m_items.end(), pControl) != m_items.end()) return false;
  m_items.insert(m_items.begin() + iIndex, pControl);
  pControl->SetManager(m_pManager, this);
  pControl->SetInternVisible(IsVisible());
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* pControl) {
  auto it = std::find(m_items.begin(), m_items.end(), pControl);
  if (it == m_items.end()) return false;
  m_items.erase(it);
  delete pControl;
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  std::vector<CControlUI*> items;
  items.swap(m_items);
  for (CControlUI* pControl : items) delete pControl;
  NeedUpdate();
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetCount()) return nullptr;
  return m_items[static_cast<size_t>(iIndex)];
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const {
  auto it = std::find(m_items.begin(), m_items.end(), pControl);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void CContainerUI::SetInset(RECT rcInset) {
  m_rcInset = rcInset;
  NeedUpdate();
}

void CContainerUI::SetChildPadding(int iPadding) {
  m_iChildPadding = iPadding < 0 ? 0 : iPadding;
  NeedUpdate();
}

RECT CContainerUI::GetInsetBox() const {
  RECT rc = m_rcItem;
  rc.left += m_rcInset.left;
  rc.top += m_rcInset.top;
  rc.right -= m_rcInset.right;
  rc.bottom -= m_rcInset.bottom;
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

void CContainerUI::SetVisible(bool bVisible) {
  if (m_bVisible == bVisible) return;
  CControlUI::SetVisible(bVisible);
  for (CControlUI* pControl : m_items) pControl->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  for (CControlUI* pControl : m_items) pControl->SetInternVisible(IsVisible());
}

void CContainerUI::SetPos(RECT rc) {
  CControlUI::SetPos(rc);
  LayoutChildren(GetInsetBox());
}

void CContainerUI::LayoutChildren(const RECT& rcBox) {
  for (CControlUI* pControl : m_items) {
    if (!pControl->IsVisible() || pControl->IsFloat()) continue;
    const RECT rcPadding = pControl->GetPadding();
    RECT rc = {rcBox.left + rcPadding.left, rcBox.top + rcPadding.top, rcBox.right - rcPadding.right,
               rcBox.bottom - rcPadding.bottom};
    pControl->SetPos(rc);
  }
  LayoutFloatChildren(rcBox);
}

void CContainerUI::LayoutFloatChildren(const RECT& rcBox) {
  for (CControlUI* pControl : m_items) {
    if (pControl->IsVisible() && pControl->IsFloat()) pControl->SetPos(pControl->CalcFloatPos(rcBox));
  }
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (pstrName == nullptr || pstrValue == nullptr) return;
  if (_wcsicmp(pstrName, L"inset") == 0) {
    RECT rc;
    if (ParseRect(pstrValue, rc)) SetInset(rc);
  } else if (_wcsicmp(pstrName, L"childpadding") == 0) {
    int n = 0;
    if (ParseInt(pstrValue, n)) SetChildPadding(n);
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

CControlUI* CContainerUI::FindControl(LPCTSTR pstrName) {
  if (CControlUI* pSelf = CControlUI::FindControl(pstrName)) return pSelf;
  for (CControlUI* pControl : m_items) {
    if (CControlUI* pFound = pControl->FindControl(pstrName)) return pFound;
  }
  return nullptr;
}

CControlUI* CContainerUI::FindControlAt(POINT pt) {
  if (!IsVisible() || !PtInRectUI(m_rcItem, pt)) return nullptr;
  // Later children paint over earlier ones, so they are asked first.
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    if (CControlUI* pFound = (*it)->FindControlAt(pt)) return pFound;
  }
  return m_bMouseEnabled ? this : nullptr;
}

void CContainerUI::DoPaint(CRenderContext& render, const RECT& rcPaint) {
  RECT rcVisible;
  if (!IntersectRectUI(rcVisible, rcPaint, m_rcItem)) return;
  CControlUI::DoPaint(render, rcPaint);
  // Children are clipped to the container's whole rectangle rather than its inset box, so a
  // float child may sit over the inset.
  render.PushClip(rcVisible);
  for (CControlUI* pControl : m_items) {
    if (pControl->IsVisible()) pControl->DoPaint(render, rcVisible);
  }
  render.PopClip();
}

}  // namespace DuiLib
