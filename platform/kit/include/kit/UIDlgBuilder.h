// Builds a control tree from an XML layout (UTF-8). The root element is Window: its
// attributes go to the paint manager, its Font elements to the manager's font table, and its
// first control element becomes the tree's root.
//
// Tags are compared without regard to case. For every control element the callback is asked
// first (so a window can replace even a kit class); when it answers null the kit's own
// classes are used (Control, Container, VerticalLayout, HorizontalLayout, Label, Button). A
// tag neither knows is built as a plain Control, so the layout keeps the place the skin gave
// it; the elements inside such a tag, or inside any control that is not a container, are
// skipped.
//
// A layout that is not XML, has another root, nests deeper than kMaxDepth, is larger than
// kMaxLayoutSize or holds a UTF-8 sequence cut short builds nothing (null), and the manager
// is left as it was.
#pragma once

#include <cstddef>

#include "kit/DuiString.h"
#include "win32/types.h"

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;

class IDialogBuilderCallback {
 public:
  // A control for a tag the window knows, or null.
  virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;

 protected:
  ~IDialogBuilderCallback() = default;
};

class CDialogBuilder {
 public:
  static constexpr int kMaxDepth = 64;
  static constexpr size_t kMaxLayoutSize = 4u * 1024u * 1024u;

  // pstrXml is either XML text (it starts with '<') or the name of a layout resource: a file
  // name ("login.xml") or a skin id ("XML_MSG") that CResourceManager maps to one. The
  // manager may be null: then window attributes and fonts are ignored. A tree built for a
  // manager knows it: attach it to that manager (AttachDialog) or delete it while the
  // manager lives. With a container as pParent the tree is added to it.
  static CControlUI* Create(LPCTSTR pstrXml, IDialogBuilderCallback* pCallback = nullptr,
                            CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
  // From UTF-8 bytes, which need not end with a terminator.
  static CControlUI* CreateFromUtf8(const char* pData, size_t nSize,
                                    IDialogBuilderCallback* pCallback = nullptr,
                                    CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
};

}  // namespace DuiLib
