// The desktop's D-Bus services as the tests play them on the private session bus
// (PrivateSessionBus.cpp): a tray watcher with its host, and a portal offering global
// shortcuts. Shared by the layer's tests and the game windows' tests.
#pragma once

#include <gio/gio.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BusPeer.h"

namespace wintest {

// The watcher's side: it records what registers. Plasma's and GNOME's shells hold one, with
// the host that draws the items in the same process.
class CFakeWatcher {
 public:
  bool Start();
  void Stop() { m_pPeer.reset(); }

  struct SItem {
    std::string service;
    std::string sender;
  };
  const std::vector<SItem>& Items() const { return m_items; }
  // The host's connection: it reads and calls the items.
  CBusPeer& Host() { return *m_pPeer; }

 private:
  std::unique_ptr<CBusPeer> m_pPeer;
  std::vector<SItem> m_items;
};

inline constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

struct SShortcut {
  std::string id;
  std::string description;
  std::string trigger;
};

// The portal's side of org.freedesktop.portal.GlobalShortcuts: sessions, the lists bound, and
// the user's answer (granted, cancelled, or granted without a key). It serves from a thread of
// its own, since RegisterHotKey blocks the window thread until the portal answers; what it
// records is read under its lock.
class CFakePortal {
 public:
  enum class EAnswer { Grant, Cancel, LeaveOut };

  ~CFakePortal() { Stop(); }

  bool Start();
  void Stop();

  // The user presses the shortcut.
  void Press(const std::string& id);

  void SetAnswer(EAnswer answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = answer;
  }
  std::vector<std::string> Sessions() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessions;
  }
  std::vector<std::string> Closed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
  }
  std::vector<std::vector<SShortcut>> Binds() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_binds;
  }
  // The unique name of the connection that last called the portal (the layer's).
  std::string Client() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_client;
  }

  // Runs on the portal's thread when a BindShortcuts call has come in, before the portal
  // answers it, with the caller, the request's path and the ids of the shortcuts: where
  // another program races the portal's answer. It runs under the portal's lock, so it calls
  // none of the portal's methods.
  using BeforeAnswer = std::function<void(const std::string& client, const std::string& request,
                                          const std::vector<std::string>& ids)>;
  void SetBeforeAnswer(BeforeAnswer before) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_before = std::move(before);
  }

 private:
  bool Export();
  void Respond(const char* pszSender, const std::string& request, guint32 code, GVariant* pResults);
  void Answer(const char* pszSender, const std::string& method, GVariant* pArgs, GDBusMethodInvocation* pInvocation);

  enum class EState { Starting, Serving, Failed };

  std::thread m_thread;
  GMainLoop* m_pLoop = nullptr;
  CBusPeer* m_pPeer = nullptr;  // the portal thread's
  const char* m_pSessionXml = nullptr;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  EState m_state = EState::Starting;
  EAnswer m_answer = EAnswer::Grant;
  std::vector<std::string> m_sessions;
  std::vector<std::string> m_closed;
  std::vector<std::vector<SShortcut>> m_binds;
  std::string m_client;
  BeforeAnswer m_before;
};

}  // namespace wintest
