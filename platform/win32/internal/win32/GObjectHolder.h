// Move-only owners of GLib resources, shared by the platform layers, so that every reference
// a layer keeps and every signal handler it connects is given back exactly once, on every path.
// The system's code never includes this header.
#pragma once

#include <glib-object.h>

#include <utility>

// One reference to a GObject (sunk when it was floating).
template <class T>
class CGObjectRef {
 public:
  CGObjectRef() = default;
  // Takes over a reference the caller owns.
  static CGObjectRef Adopt(T* pObject) {
    CGObjectRef ref;
    ref.m_pObject = pObject;
    return ref;
  }
  // Takes a reference of its own to an object someone else keeps (a signal's argument).
  static CGObjectRef Ref(T* pObject) {
    if (pObject) g_object_ref(pObject);
    return Adopt(pObject);
  }
  // Takes a reference of its own, sinking a floating one (a new widget).
  static CGObjectRef Sink(T* pObject) {
    if (pObject) g_object_ref_sink(pObject);
    return Adopt(pObject);
  }
  CGObjectRef(CGObjectRef&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) {}
  CGObjectRef& operator=(CGObjectRef&& other) noexcept {
    if (this != &other) {
      Reset();
      m_pObject = std::exchange(other.m_pObject, nullptr);
    }
    return *this;
  }
  CGObjectRef(const CGObjectRef&) = delete;
  CGObjectRef& operator=(const CGObjectRef&) = delete;
  ~CGObjectRef() { Reset(); }

  void Reset() {
    if (T* pObject = std::exchange(m_pObject, nullptr)) g_object_unref(pObject);
  }
  T* Get() const { return m_pObject; }
  // Hands the reference over to a call that takes ownership of it.
  [[nodiscard]] T* Release() { return std::exchange(m_pObject, nullptr); }
  explicit operator bool() const { return m_pObject != nullptr; }

 private:
  T* m_pObject = nullptr;
};

// One connected signal handler; disconnected when the holder goes, unless the instance
// went first (a weak pointer tells).
class CSignalConnection {
 public:
  CSignalConnection() = default;
  CSignalConnection(gpointer pInstance, const char* pszSignal, GCallback callback, gpointer pData)
      : m_pInstance(pInstance) {
    m_nId = g_signal_connect(pInstance, pszSignal, callback, pData);
    g_object_add_weak_pointer(G_OBJECT(m_pInstance), &m_pInstance);
  }
  CSignalConnection(CSignalConnection&& other) noexcept { *this = std::move(other); }
  CSignalConnection& operator=(CSignalConnection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      if (other.m_pInstance) {
        g_object_remove_weak_pointer(G_OBJECT(other.m_pInstance), &other.m_pInstance);
        m_pInstance = std::exchange(other.m_pInstance, nullptr);
        g_object_add_weak_pointer(G_OBJECT(m_pInstance), &m_pInstance);
      }
      m_nId = std::exchange(other.m_nId, 0);
    }
    return *this;
  }
  CSignalConnection(const CSignalConnection&) = delete;
  CSignalConnection& operator=(const CSignalConnection&) = delete;
  ~CSignalConnection() { Disconnect(); }

  void Disconnect() {
    if (m_pInstance) {
      g_object_remove_weak_pointer(G_OBJECT(m_pInstance), &m_pInstance);
      if (m_nId) g_signal_handler_disconnect(m_pInstance, m_nId);
    }
    m_pInstance = nullptr;
    m_nId = 0;
  }

 private:
  gpointer m_pInstance = nullptr;
  gulong m_nId = 0;
};

// A GLib string the caller owns (g_free).
class CGString {
 public:
  explicit CGString(gchar* psz = nullptr) : m_psz(psz) {}
  CGString(CGString&& other) noexcept : m_psz(std::exchange(other.m_psz, nullptr)) {}
  CGString& operator=(CGString&&) = delete;
  CGString(const CGString&) = delete;
  ~CGString() { g_free(m_psz); }
  const gchar* Get() const { return m_psz; }

 private:
  gchar* m_psz;
};
