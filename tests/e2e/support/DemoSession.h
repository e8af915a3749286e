// The demo game service, started in this test program on 127.0.0.1 and a free port with its
// pages driven: the test queues scripts for the login and play pages, holds the login page's
// first load, and waits on what the service records (logins, heartbeats, answers, events).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "DemoServer.h"

namespace e2e {

class CDemoSession {
 public:
  // False when the service could not start.
  bool Start();
  void Stop();

  // "http://127.0.0.1:PORT", the origin the program is pointed at.
  std::string Origin() const;
  // The same service under the machine's other name: a host that is not the game's.
  std::string OtherOrigin() const;

  // Queues a script for a driven page ("login", "play").
  void Drive(const std::string& strPage, const std::string& strScript);
  void Release(const std::string& strHold);

  SDemoSnapshot Snapshot() const;
  bool WaitFor(const std::function<bool(const SDemoSnapshot&)>& condition) const;
  // Events of a kind whose detail holds strPart.
  size_t CountEvents(const std::string& strKind, const std::string& strPart = std::string()) const;
  // Waits until there are at least nCount such events.
  bool WaitForEvents(const std::string& strKind, const std::string& strPart, size_t nCount) const;
  // Waits until the page has announced itself nCount times in all ("ready" events): each
  // load of a driven page announces itself once.
  bool WaitForPageLoads(const std::string& strPage, size_t nCount) const;

 private:
  std::unique_ptr<CDemoServer> m_pServer;
};

}  // namespace e2e
