// Relations between windows (parent, owner, children) and finding windows among them.
#include <algorithm>

#include "WindowImpl.h"
#include "win32/GObjectHolder.h"
#include "win32/kernel.h"
#include "win32/strings.h"

namespace {

// For a child the result points into the parent's live list; for a top-level it is pTopLevels
// itself, which is filled here and must outlive the use of the result.
const std::vector<HWND>* Siblings(HWND hWnd, std::vector<HWND>* pTopLevels) {
  if (hWnd->parent) return &hWnd->parent->children;
  *pTopLevels = Win32TopLevelWindows();
  return pTopLevels;
}

// A null class or title matches anything. The class may be an atom, told by IS_INTRESOURCE, or a
// name compared without regard to case. The title is the stored text; no WM_GETTEXT is sent.
bool Matches(HWND hWnd, LPCWSTR pszClass, LPCWSTR pszTitle) {
  if (pszClass) {
    bool bSame = IS_INTRESOURCE(pszClass)
                     ? hWnd->pClass->atom == reinterpret_cast<ULONG_PTR>(pszClass)
                     : _wcsicmp(hWnd->pClass->name.c_str(), pszClass) == 0;
    if (!bSame) return false;
  }
  return !pszTitle || _wcsicmp(hWnd->text.c_str(), pszTitle) == 0;
}

bool EnumDescendants(HWND hParent, WNDENUMPROC pProc, LPARAM lParam) {
  // Works on a copy, since the callback may destroy or move windows and so change the live list.
  // Each child comes before its own descendants, and a false from any level stops the whole walk.
  std::vector<HWND> children = hParent->children;
  for (HWND hChild : children) {
    if (!IsWindow(hChild)) continue;
    if (!pProc(hChild, lParam)) return false;
    // The callback may have destroyed the child it was given.
    if (IsWindow(hChild) && !EnumDescendants(hChild, pProc, lParam)) return false;
  }
  return true;
}

}  // namespace

HWND GetParent(HWND hWnd) {
  if (!Win32CheckWindow(hWnd)) return nullptr;
  if (hWnd->parent) return hWnd->parent;
  // An owner counts as parent only for a popup; an owned window without WS_POPUP gets null.
  return (hWnd->style & WS_POPUP) ? hWnd->owner : nullptr;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  if (!Win32CheckWindow(hWndChild) || !Win32CheckWindow(hWndNewParent)) return nullptr;
  // Only children move between parents: a GtkWindow cannot become an area in another one.
  if (!hWndChild->parent || hWndNewParent == hWndChild || IsChild(hWndChild, hWndNewParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HWND hOld = hWndChild->parent;
  if (hOld == hWndNewParent) return hOld;
  {
    // The old parent held the area's only reference; without one of ours, taking it out would
    // destroy it.
    auto area = CGObjectRef<GtkWidget>::Ref(hWndChild->area);
    gtk_container_remove(GTK_CONTAINER(hOld->area), area.Get());
    std::erase(hOld->children, hWndChild);
    hWndChild->parent = hWndNewParent;
    // Appended, so the moved window becomes GW_HWNDLAST among its new siblings.
    hWndNewParent->children.push_back(hWndChild);
    gtk_fixed_put(GTK_FIXED(hWndNewParent->area), area.Get(), hWndChild->rect.left, hWndChild->rect.top);
  }
  Win32PlaceChild(hWndChild);
  return hOld;
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
  if (!Win32CheckWindow(hWnd)) return nullptr;
  std::vector<HWND> topLevels;
  const std::vector<HWND>* pSiblings = nullptr;
  switch (uCmd) {
    case GW_OWNER:
      return hWnd->owner;
    case GW_CHILD:
      return hWnd->children.empty() ? nullptr : hWnd->children.front();
    case GW_HWNDFIRST:
      pSiblings = Siblings(hWnd, &topLevels);
      return pSiblings->empty() ? nullptr : pSiblings->front();
    case GW_HWNDLAST:
      pSiblings = Siblings(hWnd, &topLevels);
      return pSiblings->empty() ? nullptr : pSiblings->back();
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
      pSiblings = Siblings(hWnd, &topLevels);
      auto it = std::find(pSiblings->begin(), pSiblings->end(), hWnd);
      if (it == pSiblings->end()) return nullptr;
      if (uCmd == GW_HWNDNEXT) return (it + 1) == pSiblings->end() ? nullptr : *(it + 1);
      return it == pSiblings->begin() ? nullptr : *(it - 1);
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND GetAncestor(HWND hwnd, UINT gaFlags) {
  if (!Win32CheckWindow(hwnd)) return nullptr;
  switch (gaFlags) {
    case GA_PARENT:
      // Unlike GetParent, this never returns an owner.
      return hwnd->parent;
    case GA_ROOT:
      return Win32TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
      // Climbs through parents first, then from owner to owner: a button in a dialog owned by a
      // main window ends at the main window.
      HWND hRoot = Win32TopLevelOf(hwnd);
      while (hRoot->owner) hRoot = hRoot->owner;
      return hRoot;
    }
    default:
      return nullptr;
  }
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
  if (!Win32HoldWindow(hWndParent) || !Win32HoldWindow(hWnd)) return FALSE;
  // Starts at the parent, so a window is not its own child; descendants at any depth count.
  for (HWND h = hWnd->parent; h; h = h->parent) {
    if (h == hWndParent) return TRUE;
  }
  return FALSE;
}

HWND FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow) {
  if (hWndParent && !Win32CheckWindow(hWndParent)) return nullptr;
  std::vector<HWND> candidates = hWndParent ? hWndParent->children : Win32TopLevelWindows();
  auto it = candidates.begin();
  if (hWndChildAfter) {
    // The search resumes behind hWndChildAfter, which has to be in this very list; a grandchild is
    // refused.
    it = std::find(candidates.begin(), candidates.end(), hWndChildAfter);
    if (it == candidates.end()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    ++it;
  }
  for (; it != candidates.end(); ++it) {
    // A window being destroyed is passed over even while its handle is still valid.
    if (IsWindow(*it) && !(*it)->destroying && Matches(*it, lpszClass, lpszWindow)) return *it;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  return FindWindowExW(nullptr, nullptr, lpClassName, lpWindowName);
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc || !Win32CheckWindow(hWndParent)) return FALSE;
  return EnumDescendants(hWndParent, lpEnumFunc, lParam) ? TRUE : FALSE;
}
