// Counted reference to a runtime object.
#pragma once

#include <cstddef>
#include <utility>

template <class T>
class CefRefPtr {
 public:
  CefRefPtr() = default;
  CefRefPtr(std::nullptr_t) {}
  CefRefPtr(T* p) : m_ptr(p) {
    if (m_ptr) m_ptr->AddRef();
  }
  CefRefPtr(const CefRefPtr& r) : CefRefPtr(r.m_ptr) {}
  template <class U>
  CefRefPtr(const CefRefPtr<U>& r) : CefRefPtr(r.get()) {}
  CefRefPtr(CefRefPtr&& r) noexcept : m_ptr(std::exchange(r.m_ptr, nullptr)) {}
  ~CefRefPtr() {
    if (m_ptr) m_ptr->Release();
  }

  CefRefPtr& operator=(T* p) {
    if (p) p->AddRef();
    T* old = std::exchange(m_ptr, p);
    if (old) old->Release();
    return *this;
  }
  CefRefPtr& operator=(const CefRefPtr& r) { return *this = r.m_ptr; }
  CefRefPtr& operator=(CefRefPtr&& r) noexcept {
    if (this != &r) {
      T* old = std::exchange(m_ptr, std::exchange(r.m_ptr, nullptr));
      if (old) old->Release();
    }
    return *this;
  }

  T* get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  T& operator*() const { return *m_ptr; }
  operator T*() const { return m_ptr; }

 private:
  T* m_ptr = nullptr;
};
