// The base of every control: a rectangle in the window, its size wishes for the layouts, the
// attributes skins set, and painting of background, image, text and border.
#pragma once

#include "kit/DuiString.h"
#include "kit/UIDefine.h"
#include "win32/types.h"

namespace DuiLib {

class CPaintManagerUI;
class CRenderContext;  // the kit's private painting surface

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  virtual CDuiString GetName() const;
  virtual void SetName(LPCTSTR pstrName);
  // "Control", "Button", ... the kit's tag for the class; "" is never returned.
  virtual LPCTSTR GetClass() const;
  // The control as the named interface ("Control", "Container", "Button", ...), or null; the
  // builder and the window side ask with it instead of relying on RTTI.
  virtual LPVOID GetInterface(LPCTSTR pstrName);

  // The manager is set when the control is built for a window or added to one.
  CPaintManagerUI* GetManager() const { return m_pManager; }
  virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent);
  CControlUI* GetParent() const { return m_pParent; }

  // --- Position ---
  const RECT& GetPos() const { return m_rcItem; }
  // Places the control (window client coordinates); a container then lays out its children.
  virtual void SetPos(RECT rc);
  int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
  int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
  // The outer margin a layout keeps round the control.
  RECT GetPadding() const { return m_rcPadding; }
  void SetPadding(RECT rcPadding);
  // 0 means "no wish": the layout shares its free space among such controls.
  int GetFixedWidth() const { return m_cxyFixed.cx; }
  void SetFixedWidth(int cx);
  int GetFixedHeight() const { return m_cxyFixed.cy; }
  void SetFixedHeight(int cy);
  int GetMinWidth() const { return m_cxyMin.cx; }
  void SetMinWidth(int cx);
  int GetMaxWidth() const { return m_cxyMax.cx; }
  void SetMaxWidth(int cx);
  int GetMinHeight() const { return m_cxyMin.cy; }
  void SetMinHeight(int cy);
  int GetMaxHeight() const { return m_cxyMax.cy; }
  void SetMaxHeight(int cy);
  // The size the control asks its layout for (its fixed size; 0 for "whatever is left").
  virtual SIZE EstimateSize(SIZE szAvailable);

  // A float control takes no place in its parent's flow: it is placed over the parent's
  // inset box by its pos rect (relative to the box's top-left) and, when floated with
  // fractions ("0,0,1,0"), by anchors at those fractions of the box's width and height.
  bool IsFloat() const { return m_bFloat; }
  void SetFloat(bool bFloat);
  RECT GetFloatPos() const { return m_rcXY; }
  void SetFloatPos(RECT rc);
  void SetFloatAnchors(const double adAnchors[4]);
  // The rectangle a float control takes inside rcBox, the parent's inset box.
  RECT CalcFloatPos(const RECT& rcBox) const;

  // --- Visibility and state ---
  // Visible only when both the control's own flag and the one its ancestors give it are set.
  virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
  bool IsOwnVisible() const { return m_bVisible; }
  virtual void SetVisible(bool bVisible = true);
  // Set by the parent container when its own visibility changes.
  virtual void SetInternVisible(bool bVisible = true);
  virtual bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool bEnabled = true);
  bool IsMouseEnabled() const { return m_bMouseEnabled; }
  void SetMouseEnabled(bool bEnabled = true) { m_bMouseEnabled = bEnabled; }

  // The layout of this control (and, for a container, its children) must be redone.
  void NeedUpdate();
  // The parent's layout must be redone: this control's size wishes changed.
  void NeedParentUpdate();
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  // Asks the manager to repaint the control's rectangle.
  void Invalidate();

  // --- Look ---
  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(DWORD dwColor);
  LPCTSTR GetBkImage() const { return m_sBkImage; }
  void SetBkImage(LPCTSTR pstrImage);
  int GetBorderSize() const { return m_nBorderSize; }
  void SetBorderSize(int nSize);
  DWORD GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(DWORD dwColor);

  virtual CDuiString GetText() const;
  virtual void SetText(LPCTSTR pstrText);
  CDuiString GetToolTip() const { return m_sToolTip; }
  void SetToolTip(LPCTSTR pstrText) { m_sToolTip = pstrText; }
  // Index into the manager's font table; -1 is the default font.
  int GetFont() const { return m_iFont; }
  void SetFont(int iFont);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetTextColor(DWORD dwColor);

  CDuiString GetUserData() const { return m_sUserData; }
  void SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText; }
  UINT_PTR GetTag() const { return m_pTag; }
  void SetTag(UINT_PTR pTag) { m_pTag = pTag; }

  // One skin attribute. Unknown names and unreadable values are ignored (the control keeps
  // what it had), so skins with extra attributes still load.
  virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);

  // The control under pt (window coordinates) that takes mouse input, or null.
  virtual CControlUI* FindControlAt(POINT pt);
  // This control when its name matches (case ignored); containers search their children.
  virtual CControlUI* FindControl(LPCTSTR pstrName);

  // Input the window side routes to the control.
  virtual void DoEvent(TEventUI& event);

  // Paints the part of the control inside rcPaint. The order is background colour,
  // background image, state images, text, border, each clipped to the control's rectangle.
  virtual void DoPaint(CRenderContext& render, const RECT& rcPaint);
  virtual void PaintBkColor(CRenderContext& render);
  virtual void PaintBkImage(CRenderContext& render);
  virtual void PaintStatusImage(CRenderContext& render);
  virtual void PaintText(CRenderContext& render);
  virtual void PaintBorder(CRenderContext& render);

 protected:
  // Draws an image string over the control; false when the image cannot be drawn.
  bool DrawImage(CRenderContext& render, LPCTSTR pstrImage);

  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  CDuiString m_sName;
  RECT m_rcItem = {0, 0, 0, 0};
  RECT m_rcPadding = {0, 0, 0, 0};
  SIZE m_cxyFixed = {0, 0};
  SIZE m_cxyMin = {0, 0};
  SIZE m_cxyMax = {kMaxSize, kMaxSize};
  RECT m_rcXY = {0, 0, 0, 0};
  double m_adAnchors[4] = {0, 0, 0, 0};
  bool m_bFloat = false;
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bUpdateNeeded = true;

  DWORD m_dwBackColor = 0;
  CDuiString m_sBkImage;
  int m_nBorderSize = 0;
  DWORD m_dwBorderColor = 0;
  CDuiString m_sText;
  CDuiString m_sToolTip;
  int m_iFont = -1;
  DWORD m_dwTextColor = 0;
  CDuiString m_sUserData;
  UINT_PTR m_pTag = 0;

  static constexpr LONG kMaxSize = 9999999;
};

}  // namespace DuiLib
