// Scripts handed to the service's own pages while a client shows them: a whole-program test
// (or a person with curl) queues a script for a page by name, and the page, which asks for
// its scripts while the service runs with --drive, runs each once. Lets a test press the
// page's own buttons, open pop-ups or add sub-frames without knowing where on the screen the
// page put them. httplib answers on several threads, so the queues are behind one mutex.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>

class CPageDriver {
 public:
  // Page names: "login", "play", or a sub-frame's own name ("frame").
  static bool IsPageName(const std::string& strPage);

  void Push(const std::string& strPage, const std::string& strScript);
  // The oldest script queued for strPage, waiting up to nWaitMs for one; "" when none came.
  // dLoad tells the loads of a page apart (when the load began, in the page's own clock):
  // only the newest load that asked gets scripts, so a request still open from a page that
  // has just been reloaded cannot take a script meant for its successor.
  std::string Take(const std::string& strPage, int nWaitMs, double dLoad = 0);
  // A load of the page makes itself known before it says it is ready; older loads get no
  // more scripts from then on.
  void Announce(const std::string& strPage, double dLoad);
  // Scripts queued and not yet taken, for every page.
  size_t Pending() const;

  // Holds: a driven login page asked for with "hold=NAME" keeps its load open on an image
  // the service answers only once the hold is released (or after nLimitMs), so a test sees
  // the client before the page's first load end. Released names stay released.
  void Release(const std::string& strName);
  // True once released; false when the limit passed first.
  bool WaitForRelease(const std::string& strName, int nLimitMs);

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_queued;
  std::map<std::string, std::deque<std::string>> m_queues;
  std::map<std::string, double> m_newestLoad;
  std::map<std::string, bool> m_released;
};

// The script a page runs when the service drives pages: it announces each load ("ready"
// event: the page name, host, size and visibility), then, while it is drawn, asks for
// scripts and runs each in the page's global scope; a script that throws is reported as a
// "drive-error" event. "" when not driving.
std::string PageDriverScript(bool bDrive, const std::string& strPage);
