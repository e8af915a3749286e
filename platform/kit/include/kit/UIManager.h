// The paint manager: one per window. It owns the window's control tree, its font table and
// image cache, holds the window attributes its skin asked for, and routes notifications.
// Its static half holds the process's resource settings: where skins and images come from.
//
// The window side adds the message handling: it calls Init with the window, SetClientSize
// when the window is resized, reads GetInvalidRect/ResetInvalidRect to repaint, and paints
// through the kit's private render layer (src/UIRender.h) or RenderTo. MessageHandler does
// all of that for a window whose procedure hands it the messages (UIManagerWindow.cpp).
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kit/DuiString.h"
#include "kit/UIDefine.h"
#include "win32/types.h"
#include "win32/user.h"

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;
class CRenderCache;  // decoded images of one manager, private to the render layer

// Sees a window's messages before the window itself does. Set bHandled to stop them there;
// the answer is then the message's result.
class IMessageFilterUI {
 public:
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;

 protected:
  ~IMessageFilterUI() = default;
};

// Keeps a manager in the process's list of live managers for exactly its lifetime, so that
// the loop can repaint every window a message changed and never touches a dead manager.
class CManagerRegistration {
 public:
  explicit CManagerRegistration(CPaintManagerUI* pManager);
  ~CManagerRegistration();
  CManagerRegistration(const CManagerRegistration&) = delete;
  CManagerRegistration& operator=(const CManagerRegistration&) = delete;

 private:
  CPaintManagerUI* m_pManager;
};

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // --- Process-wide resource settings ---
  static void SetInstance(HINSTANCE hInst);
  static HINSTANCE GetInstance();
  // The executable's folder with a trailing "/".
  static CDuiString GetInstancePath();
  // A trailing "/" is added when missing; "" means the current folder.
  static void SetResourcePath(LPCTSTR pStrPath);
  static const CDuiString& GetResourcePath();
  // A UILIB_RESOURCETYPE; other values are refused (false) and the type stays.
  static bool SetResourceType(int nType);
  static int GetResourceType();
  // The archive for UILIB_ZIPRESOURCE. The memory is read in place and must stay valid (a
  // resource linked into the executable does) until the next call or Term. False when the
  // buffer holds no readable archive; lookups then find nothing.
  static bool SetResourceZip(const void* pData, unsigned int nSize);
  // The archive for UILIB_ZIP: a zip file under the resource path, read into memory once.
  static bool SetResourceZip(LPCTSTR pstrZipFile);
  // The bytes of a resource by name ("login.xml", "imgs/1_n.png") from wherever the resource
  // type says. False, with out empty, when there is no such resource.
  static bool LoadResourceData(LPCTSTR pstrName, std::vector<BYTE>& out);
  // Drops the archive and the shared fonts; the end of start-up calls it.
  static void Term();

  // --- The window ---
  void Init(HWND hWnd) { m_hWndPaint = hWnd; }
  HWND GetPaintWindow() const { return m_hWndPaint; }

  // Takes ownership of the tree (deleting any previous one) and sets this manager on it.
  bool AttachDialog(CControlUI* pControl);
  CControlUI* GetRoot() const { return m_pRoot; }
  // Sets this manager (and each parent) on a subtree built for the window.
  void InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
  // By name, case ignored; by point, the topmost visible control there.
  CControlUI* FindControl(LPCTSTR pstrName) const;
  CControlUI* FindControl(POINT pt) const;

  void AddNotifier(INotifyUI* pNotifier);
  void RemoveNotifier(INotifyUI* pNotifier);
  void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0);
  void SendNotify(TNotifyUI& msg);

  // --- Mouse input ---
  // Routes one mouse event of the window (client coordinates) to the controls, as the
  // window side receives them: UIEVENT_MOUSEMOVE gives MOUSEENTER / MOUSELEAVE as the
  // pointer crosses controls; UIEVENT_BUTTONDOWN captures the control under the pointer, so
  // the moves and the release that follow go to it even outside its rectangle;
  // UIEVENT_BUTTONUP ends the capture; UIEVENT_MOUSELEAVE (the pointer left the window)
  // clears the hot control. False when no control took the event.
  bool SendMouseEvent(int iType, POINT pt, WPARAM wKeyState = 0);
  CControlUI* GetHotControl() const { return m_pEventHover; }
  CControlUI* GetCapturedControl() const { return m_pEventClick; }
  // A control being destroyed tells its manager, which forgets it.
  void ReapControl(CControlUI* pControl);

  // --- Layout and repainting ---
  SIZE GetClientSize() const { return m_szClient; }
  void SetClientSize(SIZE sz);
  void NeedUpdate() { m_bUpdateNeeded = true; }
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  // Lays the tree out over the client area when anything asked for it; true when it did.
  bool UpdateLayout();
  // Collects the area to repaint; the window side repaints and resets it.
  void Invalidate(const RECT& rcItem);
  RECT GetInvalidRect() const { return m_rcInvalid; }
  void ResetInvalidRect() { m_rcInvalid = {0, 0, 0, 0}; }

  // --- Window attributes from the skin's Window element ---
  SIZE GetInitSize() const { return m_szInitWindowSize; }
  void SetInitSize(int cx, int cy);
  SIZE GetMinInfo() const { return m_szMinWindow; }
  void SetMinInfo(int cx, int cy);
  SIZE GetMaxInfo() const { return m_szMaxWindow; }
  void SetMaxInfo(int cx, int cy);
  // The drag area: left, top, right and bottom are distances from the window's edges in,
  // but bottom is the height of the band from the top (the skins' convention).
  RECT GetCaptionRect() const { return m_rcCaption; }
  void SetCaptionRect(RECT rc) { m_rcCaption = rc; }
  RECT GetSizeBox() const { return m_rcSizeBox; }
  void SetSizeBox(RECT rc) { m_rcSizeBox = rc; }
  SIZE GetRoundCorner() const { return m_szRoundCorner; }
  void SetRoundCorner(int cx, int cy);
  // The window keeps the alpha of what it paints (a shaped, see-through window).
  bool IsBackgroundTransparent() const { return m_bBackgroundTransparent; }
  void SetBackgroundTransparent(bool b) { m_bBackgroundTransparent = b; }
  // Every Window attribute is kept by name as written (case ignored), the known ones above
  // also typed; unknown ones (showdirty, alpha, ...) wait here for the window side.
  void SetWindowAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
  // null when the skin did not set it.
  LPCTSTR GetWindowAttribute(LPCTSTR pstrName) const;

  // --- Fonts ---
  // A shared font is kept for the whole process: every manager sees it under its id unless
  // it has a font of its own with that id. False for a negative id or a size below 1.
  bool AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
               bool bShared = false);
  void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                      bool bShared = false);
  bool HasFont(int id) const;
  // The font with this id: the manager's own, else a shared one, else the default font.
  const TFontInfo& GetFontInfo(int id) const;
  // The manager's default, else the shared default, else the kit's (12 px, default face).
  const TFontInfo& GetDefaultFontInfo() const;
  void RemoveAllFonts();
  DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
  void SetDefaultFontColor(DWORD dwColor) { m_dwDefaultFontColor = dwColor; }

  // --- Images ---
  // The image's size in pixels, decoding it into the cache; false when it cannot be loaded.
  bool GetImageSize(LPCTSTR pstrImage, SIZE& sz);
  void RemoveAllImages();
  CRenderCache& GetRenderCache();

  // Lays the tree out at width x height and paints it into 32-bit premultiplied BGRA pixels
  // (the byte order of a little-endian 0xAARRGGBB). A transparent window starts from clear
  // pixels, any other from opaque black. stride must be at least width * 4 and a multiple
  // of 4. False for bad arguments or when there is no tree.
  bool RenderTo(unsigned char* pBgra, int width, int height, int stride);

  // --- The window's messages (UIManagerWindow.cpp) ---
  // Filters run in the order added, before the window handles a message itself. False for
  // null or a filter already added.
  bool AddPreMessageFilter(IMessageFilterUI* pFilter);
  bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
  // Runs the filters; true (with lRes) when one handled the message.
  bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  // The kit's handling of one window message: painting (WM_PAINT lays the tree out when
  // needed and paints it with cairo), WM_SIZE, the mouse (hot, pushed and "click"),
  // WM_NCHITTEST for the skin's caption and size box, WM_GETMINMAXINFO from mininfo and
  // maxinfo, cursors over the size box. True when the message is fully answered (lRes);
  // false lets the default window procedure go on. Whatever a message changed on screen is
  // handed to the window as an invalid rectangle.
  bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  // After the skin is attached: its size resizes the window (client size), and bktrans asks
  // for a translucent window (opaque when the screen has no compositor).
  void ApplyWindowAttributes();
  // Whether the window really keeps the alpha it paints (bktrans on a composited screen).
  bool IsLayeredWindow() const { return m_bLayered; }
  // The answer to WM_NCHITTEST for a point in client coordinates.
  LRESULT HitTest(POINT ptClient) const;
  // Hands the collected invalid area (or the whole window when the layout must be redone)
  // to the window and resets it.
  void FlushInvalidRect();
  // The loop of the program: GetMessage, the kit's TranslateMessage, DispatchMessage, until
  // WM_QUIT; it returns then.
  static void MessageLoop();
  // Lets the filters of the kit window above a child window see the child's posted
  // messages; true when one handled it (the message is then not dispatched).
  static bool TranslateMessage(const MSG* pMsg);

  // Shows the hot control's tooltip on the window, or none.
  void UpdateToolTip();

 private:
  // False once the manager is gone: a click handler may destroy the window, and with it this
  // manager, while SendMouseEvent or SendNotify is still on the stack.
  std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
  CManagerRegistration m_registration{this};
  std::vector<IMessageFilterUI*> m_preFilters;
  bool m_bMouseTracking = false;
  CDuiString m_sShownToolTip;  // the tooltip the window shows now, of the hot control
  bool m_bLayered = false;
  HWND m_hWndPaint = nullptr;
  CControlUI* m_pRoot = nullptr;
  std::vector<INotifyUI*> m_notifiers;
  CControlUI* m_pEventHover = nullptr;
  CControlUI* m_pEventClick = nullptr;
  SIZE m_szClient = {0, 0};
  bool m_bUpdateNeeded = true;
  RECT m_rcInvalid = {0, 0, 0, 0};

  SIZE m_szInitWindowSize = {0, 0};
  SIZE m_szMinWindow = {0, 0};
  SIZE m_szMaxWindow = {0, 0};
  RECT m_rcCaption = {0, 0, 0, 0};
  RECT m_rcSizeBox = {0, 0, 0, 0};
  SIZE m_szRoundCorner = {0, 0};
  bool m_bBackgroundTransparent = false;
  std::vector<std::pair<CDuiString, CDuiString>> m_windowAttributes;

  std::map<int, TFontInfo> m_fonts;
  TFontInfo m_defaultFont;
  bool m_bHasDefaultFont = false;
  DWORD m_dwDefaultFontColor = 0xFF000000;

  CRenderCache* m_pRenderCache = nullptr;
};

}  // namespace DuiLib
