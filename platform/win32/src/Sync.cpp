// Critical sections and interlocked operations.
#include <mutex>
#include <new>

#include "win32/kernel.h"

namespace {

std::recursive_mutex* Lock(LPCRITICAL_SECTION lpCriticalSection) {
  return static_cast<std::recursive_mutex*>(lpCriticalSection->m_pImpl);
}

}  // namespace

// The lock lives on the heap: CRITICAL_SECTION is a plain structure that callers copy around
// before initialising it, and a mutex must not move once in use.
void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  if (!lpCriticalSection) return;
  // Windows cannot fail here either (since Vista); without memory there is nothing better.
  lpCriticalSection->m_pImpl = new (std::nothrow) std::recursive_mutex;
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  if (lpCriticalSection && lpCriticalSection->m_pImpl) Lock(lpCriticalSection)->lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  if (lpCriticalSection && lpCriticalSection->m_pImpl) Lock(lpCriticalSection)->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  if (!lpCriticalSection) return;
  delete Lock(lpCriticalSection);
  // A second delete, or a late Enter, then finds no lock rather than freed memory.
  lpCriticalSection->m_pImpl = nullptr;
}

// Full barriers, as the Windows interlocked calls are.
LONG InterlockedIncrement(LONG volatile* lpAddend) {
  return __atomic_add_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedDecrement(LONG volatile* lpAddend) {
  return __atomic_sub_fetch(lpAddend, 1, __ATOMIC_SEQ_CST);
}

LONG InterlockedExchange(LONG volatile* lpTarget, LONG value) {
  return __atomic_exchange_n(lpTarget, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(LONG volatile* lpDestination, LONG exchange, LONG comperand) {
  // On failure the builtin writes the current value into comperand: that is the old value.
  __atomic_compare_exchange_n(lpDestination, &comperand, exchange, false, __ATOMIC_SEQ_CST,
                              __ATOMIC_SEQ_CST);
  return comperand;
}
