// The handle table: HANDLE values are the objects' addresses, looked up before use.
#include "Handles.h"

#include <mutex>
#include <unordered_map>

#include "win32/kernel.h"

namespace {

struct SHandleTable {
  std::mutex mutex;
  std::unordered_map<HANDLE, std::shared_ptr<CKernelObject>> objects;
};

// Never destroyed: threads detached from their handles may still close or look up handles
// while static destructors run at exit.
SHandleTable& Table() {
  static SHandleTable* pTable = new SHandleTable;
  return *pTable;
}

}  // namespace

void Win32SetInvalidHandle() { SetLastError(ERROR_INVALID_HANDLE); }

HANDLE Win32OpenHandle(std::shared_ptr<CKernelObject> pObject) {
  if (!pObject) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HANDLE hObject = pObject.get();
  SHandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.objects.emplace(hObject, std::move(pObject));
  return hObject;
}

std::shared_ptr<CKernelObject> Win32HandleObject(HANDLE hObject) {
  SHandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.objects.find(hObject);
  if (it == table.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

BOOL CloseHandle(HANDLE hObject) {
  std::shared_ptr<CKernelObject> pObject;
  {
    SHandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.objects.find(hObject);
    if (it == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    pObject = std::move(it->second);
    table.objects.erase(it);
  }
  // The object goes (unless a call still holds it) outside the lock: a destructor may take
  // time or, for a thread, touch other handles.
  pObject.reset();
  return TRUE;
}
