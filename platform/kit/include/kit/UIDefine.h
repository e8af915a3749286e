// Shared vocabulary of the window kit: resource types, control states, the events the window
// side feeds to controls, the notifications controls send back, text styles and fonts.
#pragma once

#include "kit/DuiString.h"
#include "win32/types.h"

namespace DuiLib {

class CControlUI;

// Where skins and images come from. The numbers are the ones start-up code passes around.
enum UILIB_RESOURCETYPE {
  UILIB_FILE = 1,         // plain files under the resource path
  UILIB_ZIP = 2,          // a zip file under the resource path, read into memory once
  UILIB_RESOURCE = 3,     // not supported: there is no per-file resource table
  UILIB_ZIPRESOURCE = 4,  // a zip archive held in memory (linked into the executable)
};

// Control states (bit flags; a button uses hot, pushed, captured and disabled).
enum {
  UISTATE_FOCUSED = 0x01,
  UISTATE_SELECTED = 0x02,
  UISTATE_DISABLED = 0x04,
  UISTATE_HOT = 0x08,
  UISTATE_PUSHED = 0x10,
  UISTATE_CAPTURED = 0x40,
};

// Events the window side translates its mouse and keyboard messages into.
enum EVENTTYPE_UI {
  UIEVENT_UNKNOWN = 0,
  UIEVENT_MOUSEMOVE,
  UIEVENT_MOUSELEAVE,
  UIEVENT_MOUSEENTER,
  UIEVENT_MOUSEHOVER,
  UIEVENT_BUTTONDOWN,
  UIEVENT_BUTTONUP,
  UIEVENT_RBUTTONDOWN,
  UIEVENT_DBLCLICK,
  UIEVENT_KILLFOCUS,
  UIEVENT_SETFOCUS,
};

struct TEventUI {
  int Type = UIEVENT_UNKNOWN;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};  // window client coordinates
  TCHAR chKey = 0;
  WORD wKeyState = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// A notification from a control to the window's notifiers ("click", "windowinit", ...).
struct TNotifyUI {
  CDuiString sType;
  CControlUI* pSender = nullptr;
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class INotifyUI {
 public:
  virtual void Notify(TNotifyUI& msg) = 0;

 protected:
  ~INotifyUI() = default;
};

}  // namespace DuiLib

// Text style bits: the Windows DrawText flags the skins were written for, spelt as the
// Windows headers spell them, so a window layer that defines them too does not clash.
#ifndef DT_TOP
#define DT_TOP 0x00000000
#endif
#ifndef DT_LEFT
#define DT_LEFT 0x00000000
#endif
#ifndef DT_CENTER
#define DT_CENTER 0x00000001
#endif
#ifndef DT_RIGHT
#define DT_RIGHT 0x00000002
#endif
#ifndef DT_VCENTER
#define DT_VCENTER 0x00000004
#endif
#ifndef DT_BOTTOM
#define DT_BOTTOM 0x00000008
#endif
#ifndef DT_WORDBREAK
#define DT_WORDBREAK 0x00000010
#endif
#ifndef DT_SINGLELINE
#define DT_SINGLELINE 0x00000020
#endif
#ifndef DT_END_ELLIPSIS
#define DT_END_ELLIPSIS 0x00008000
#endif

namespace DuiLib {

// One entry of a font table. Sizes are pixels (the skins' Windows heritage: a negative
// LOGFONT height), so "12" draws 12 px text whatever the screen's resolution.
struct TFontInfo {
  CDuiString sFontName;  // empty: the kit's default face
  int iSize = 12;
  bool bBold = false;
  bool bUnderline = false;
  bool bItalic = false;
};

}  // namespace DuiLib
