// Reading the menu a window shows, without showing it: a desktop whose tray hosts show only
// menus sent over D-Bus needs the items of the pop-up menu the owner opens on a right click.
#pragma once

#include <string>
#include <vector>

#include "win32/user.h"

struct SCapturedMenuItem {
  UINT flags;        // MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_POPUP
  UINT_PTR id;       // the command (0 for a separator or a sub-menu)
  std::string label;  // UTF-8, the access key marked with '_' and no accelerator text
  std::vector<SCapturedMenuItem> items;  // a sub-menu's
};

// While a capture lives (window thread, one at a time), TrackPopupMenu shows nothing: it
// records the menu it was given and answers as if `chosen` had been picked from it (0: the
// menu was dismissed), so a choice made elsewhere has the effect a click in the menu has.
class CMenuCapture {
 public:
  explicit CMenuCapture(UINT_PTR chosen);
  ~CMenuCapture();
  CMenuCapture(const CMenuCapture&) = delete;
  CMenuCapture& operator=(const CMenuCapture&) = delete;

  // Whether TrackPopupMenu was called during the capture, and the items of its last menu.
  bool Tracked() const { return m_bTracked; }
  const std::vector<SCapturedMenuItem>& Items() const { return m_items; }

  // Menu.cpp: the capture under way, if any, and its record of a menu.
  static CMenuCapture* Current();
  void Record(std::vector<SCapturedMenuItem> items) {
    m_items = std::move(items);
    m_bTracked = true;
  }
  UINT_PTR Chosen() const { return m_chosen; }

 private:
  UINT_PTR m_chosen;
  bool m_bTracked = false;
  std::vector<SCapturedMenuItem> m_items;
  CMenuCapture* m_pOuter;
};
