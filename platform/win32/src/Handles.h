// Kernel objects behind HANDLE. Every object the layer hands out as a HANDLE (snapshots,
// processes, threads) derives from CKernelObject and is registered here, so that a handle can
// be checked before use: a stale, doubly closed or made-up handle is refused with
// ERROR_INVALID_HANDLE instead of being dereferenced.
#pragma once

#include <memory>

#include "win32/types.h"

class CKernelObject {
 public:
  CKernelObject() = default;
  virtual ~CKernelObject() = default;
  CKernelObject(const CKernelObject&) = delete;
  CKernelObject& operator=(const CKernelObject&) = delete;
};

// Registers the object and returns its handle; NULL (ERROR_NOT_ENOUGH_MEMORY) when pObject
// is empty.
HANDLE Win32OpenHandle(std::shared_ptr<CKernelObject> pObject);

// The object behind a handle. Shared, so that a call still using the object (a thread wait,
// say) keeps it alive when another thread closes the handle meanwhile, as the reference count
// of a Windows object does.
std::shared_ptr<CKernelObject> Win32HandleObject(HANDLE hObject);

// The object behind a handle when it is of kind T; empty with ERROR_INVALID_HANDLE otherwise.
template <class T>
std::shared_ptr<T> Win32HandleAs(HANDLE hObject);

// --- implementation --------------------------------------------------------------------------

void Win32SetInvalidHandle();

template <class T>
std::shared_ptr<T> Win32HandleAs(HANDLE hObject) {
  std::shared_ptr<T> pTyped = std::dynamic_pointer_cast<T>(Win32HandleObject(hObject));
  if (!pTyped) Win32SetInvalidHandle();
  return pTyped;
}
