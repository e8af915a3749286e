#include "kit/UILayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "win32/strings.h"

namespace DuiLib {

namespace {

// One child's numbers along and across the main axis, so both layouts share one algorithm.
struct TFlowItem {
  CControlUI* pControl;
  LONG nFixedMain;  // 0: shares the free space
  LONG nFixedCross;
  LONG nMinMain, nMaxMain, nMinCross, nMaxCross;
  LONG nPadBefore, nPadAfter, nPadCrossBefore, nPadCrossAfter;
  LONG nSize = 0;
  bool bResolved = false;
};

LONG Clamp(LONG n, LONG nMin, LONG nMax) {
  if (nMax < nMin) nMax = nMin;
  return n < nMin ? nMin : (n > nMax ? nMax : n);
}

// Each child's size is bounded (kMaxCoordinate), but a row of thousands of them, with gaps
// and paddings, is not: the sums are taken in 64 bits, and a place past this bound is put at
// the bound. Half the range leaves room for the insets and paddings a nested container adds
// to its box without leaving LONG.
constexpr int64_t kFarthest = std::numeric_limits<LONG>::max() / 2;

LONG ToCoordinate(int64_t n) {
  return static_cast<LONG>(n < -kFarthest ? -kFarthest : (n > kFarthest ? kFarthest : n));
}

void LayoutFlow(const std::vector<CControlUI*>& controls, const RECT& rcBox, int iChildPadding,
                bool bHorizontal) {
  const int64_t nStart = bHorizontal ? rcBox.left : rcBox.top;
  const int64_t nLength = int64_t{bHorizontal ? rcBox.right : rcBox.bottom} - nStart;
  const int64_t nCrossStart = bHorizontal ? rcBox.top : rcBox.left;
  const int64_t nCrossEnd = bHorizontal ? rcBox.bottom : rcBox.right;
  const SIZE szAvailable = {rcBox.right - rcBox.left, rcBox.bottom - rcBox.top};

  std::vector<TFlowItem> items;
  for (CControlUI* pControl : controls) {
    if (!pControl->IsVisible() || pControl->IsFloat()) continue;
    const SIZE sz = pControl->EstimateSize(szAvailable);
    const RECT rcPad = pControl->GetPadding();
    TFlowItem it{};
    it.pControl = pControl;
    it.nFixedMain = bHorizontal ? sz.cx : sz.cy;
    it.nFixedCross = bHorizontal ? sz.cy : sz.cx;
    it.nMinMain = bHorizontal ? pControl->GetMinWidth() : pControl->GetMinHeight();
    it.nMaxMain = bHorizontal ? pControl->GetMaxWidth() : pControl->GetMaxHeight();
    it.nMinCross = bHorizontal ? pControl->GetMinHeight() : pControl->GetMinWidth();
    it.nMaxCross = bHorizontal ? pControl->GetMaxHeight() : pControl->GetMaxWidth();
    it.nPadBefore = bHorizontal ? rcPad.left : rcPad.top;
    it.nPadAfter = bHorizontal ? rcPad.right : rcPad.bottom;
    it.nPadCrossBefore = bHorizontal ? rcPad.top : rcPad.left;
    it.nPadCrossAfter = bHorizontal ? rcPad.bottom : rcPad.right;
    items.push_back(it);
  }
  if (items.empty()) return;

  // What the fixed children, every padding and the gaps take; the rest is shared.
  int64_t nTaken = int64_t{iChildPadding} * static_cast<int64_t>(items.size() - 1);
  int nAuto = 0;
  for (TFlowItem& it : items) {
    nTaken += int64_t{it.nPadBefore} + it.nPadAfter;
    if (it.nFixedMain > 0) {
      it.nSize = Clamp(it.nFixedMain, it.nMinMain, it.nMaxMain);
      it.bResolved = true;
      nTaken += it.nSize;
    } else {
      ++nAuto;
    }
  }
  // What is shared goes to LONG sizes: never more than the box, which is a LONG wide.
  LONG nFree = static_cast<LONG>(std::clamp<int64_t>(nLength - nTaken, 0, std::numeric_limits<LONG>::max()));

  // Share equally; a child its min or max holds keeps that, and the others share again.
  while (nAuto > 0) {
    const LONG nShare = nFree / nAuto;
    bool bHeld = false;
    for (TFlowItem& it : items) {
      if (it.bResolved) continue;
      const LONG nClamped = Clamp(nShare, it.nMinMain, it.nMaxMain);
      if (nClamped != nShare) {
        it.nSize = nClamped;
        it.bResolved = true;
        nFree = nFree > nClamped ? nFree - nClamped : 0;
        --nAuto;
        bHeld = true;
      }
    }
    if (bHeld) continue;
    // The last sharing child takes what the equal shares leave over.
    TFlowItem* pLast = nullptr;
    for (TFlowItem& it : items) {
      if (it.bResolved) continue;
      it.nSize = nShare;
      it.bResolved = true;
      pLast = &it;
    }
    if (pLast != nullptr) pLast->nSize += nFree - nShare * nAuto;
    nAuto = 0;
  }

  int64_t nPos = nStart;
  for (const TFlowItem& it : items) {
    nPos += it.nPadBefore;
    const int64_t nMainEnd = nPos + it.nSize;
    const int64_t nCrossFrom = nCrossStart + it.nPadCrossBefore;
    int64_t nCrossTo = 0;
    if (it.nFixedCross > 0) {
      nCrossTo = nCrossFrom + Clamp(it.nFixedCross, it.nMinCross, it.nMaxCross);
    } else {
      nCrossTo = std::max(nCrossEnd - it.nPadCrossAfter, nCrossFrom);
      const int64_t nRoom = std::min<int64_t>(nCrossTo - nCrossFrom, std::numeric_limits<LONG>::max());
      nCrossTo = nCrossFrom + Clamp(static_cast<LONG>(nRoom), it.nMinCross, it.nMaxCross);
    }
    const LONG nMainFrom = ToCoordinate(nPos), nMainTo = ToCoordinate(nMainEnd);
    const LONG nCrossFromAt = ToCoordinate(nCrossFrom), nCrossToAt = ToCoordinate(nCrossTo);
    RECT rc = bHorizontal ? RECT{nMainFrom, nCrossFromAt, nMainTo, nCrossToAt}
                          : RECT{nCrossFromAt, nMainFrom, nCrossToAt, nMainTo};
    it.pControl->SetPos(rc);
    nPos = nMainEnd + it.nPadAfter + iChildPadding;
  }
}

}  // namespace

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayout"; }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _wcsicmp(pstrName, L"VerticalLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

void CVerticalLayoutUI::LayoutChildren(const RECT& rcBox) {
  LayoutFlow(m_items, rcBox, m_iChildPadding, false);
  LayoutFloatChildren(rcBox);
}

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayout"; }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (pstrName != nullptr && _wcsicmp(pstrName, L"HorizontalLayout") == 0) return this;
  return CContainerUI::GetInterface(pstrName);
}

void CHorizontalLayoutUI::LayoutChildren(const RECT& rcBox) {
  LayoutFlow(m_items, rcBox, m_iChildPadding, true);
  LayoutFloatChildren(rcBox);
}

}  // namespace DuiLib
