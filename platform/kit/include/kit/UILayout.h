// The two flow layouts. Along the main axis, children with a fixed size there take it first;
// what is left of the inset box (after the children's padding and the childpadding between
// visible children) is shared equally among the others, the last of them taking the pixels
// an equal share leaves over. Min and max sizes are honoured: a child held by one takes that
// size and the rest is shared again among the others. Across, a child fills the inset box
// (less its padding) unless it has a fixed size there: then it keeps it, placed at the
// start after its padding. Hidden children take no space and no childpadding; float
// children are placed over the inset box and take none either. No size is ever negative:
// children that do not fit run past the box's far edge and are clipped when painting.
#pragma once

#include "kit/UIContainer.h"

namespace DuiLib {

class CVerticalLayoutUI : public CContainerUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

 protected:
  void LayoutChildren(const RECT& rcBox) override;
};

class CHorizontalLayoutUI : public CContainerUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

 protected:
  void LayoutChildren(const RECT& rcBox) override;
};

}  // namespace DuiLib
