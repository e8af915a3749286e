// COM and OLE start-up. Nothing in the layer uses COM apartments, so initialisation has
// nothing to prepare and always succeeds; the matching calls have nothing to undo.
#include "win32/ole.h"

HRESULT CoInitializeEx(LPVOID /*pvReserved*/, DWORD /*dwCoInit*/) { return S_OK; }

void CoUninitialize() {}

HRESULT OleInitialize(LPVOID /*pvReserved*/) { return S_OK; }

void OleUninitialize() {}
