// Reference-counted base of every runtime object.
#pragma once

#include <atomic>

class CefBase {
 public:
  virtual void AddRef() const = 0;
  // Returns true when this call released the last reference (the object is gone then).
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;

 protected:
  virtual ~CefBase() {}
};

// Thread-safe count used by IMPLEMENT_REFCOUNTING.
class CefRefCount {
 public:
  void AddRef() const { m_nCount.fetch_add(1, std::memory_order_relaxed); }
  bool Release() const { return m_nCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }
  bool HasOneRef() const { return m_nCount.load(std::memory_order_acquire) == 1; }

 private:
  mutable std::atomic<int> m_nCount{0};
};

#define IMPLEMENT_REFCOUNTING(ClassName)                 \
 public:                                                 \
  void AddRef() const override { m_refct.AddRef(); }     \
  bool Release() const override {                        \
    if (m_refct.Release()) {                             \
      delete static_cast<const ClassName*>(this);        \
      return true;                                       \
    }                                                    \
    return false;                                        \
  }                                                      \
  bool HasOneRef() const override { return m_refct.HasOneRef(); } \
                                                         \
 private:                                                \
  CefRefCount m_refct
