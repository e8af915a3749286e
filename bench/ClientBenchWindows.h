// Sees top-level windows being mapped on the X server, with the time bench_client saw each
// map, the process that owns the window (_NET_WM_PID) and its instance name (WM_CLASS). The
// windows are watched from their creation on, so a window a reparenting window manager puts
// into a frame of its own is still seen when it is mapped.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClientBenchServer.h"

struct SWindowMap {
  BenchClock::time_point at;
  long nPid = 0;             // 0 when the window does not say
  std::string strInstance;   // WM_CLASS's instance name
  unsigned long window = 0;  // the client's Window
};

class CMapWatcher {
 public:
  CMapWatcher() = default;
  ~CMapWatcher();
  CMapWatcher(const CMapWatcher&) = delete;
  CMapWatcher& operator=(const CMapWatcher&) = delete;

  // Opens its own connection to $DISPLAY; false (why says) when there is none.
  bool Start(std::string& why);
  // The first map since the watcher started that is at or after since and satisfies accept,
  // waited for until deadline.
  bool WaitMap(BenchClock::time_point since, const std::function<bool(const SWindowMap&)>& accept,
               BenchClock::time_point deadline, SWindowMap* pMap);

 private:
  void Watch();
  void Note(void* pDisplay, unsigned long window);  // Display*, Window

  void* m_pDisplay = nullptr;  // Display*
  int m_wakeFds[2] = {-1, -1};
  std::thread m_thread;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<SWindowMap> m_maps;
};

// Asks the window manager to maximise window, as the program's main window is maximised when
// the game page comes; false (why says) when the request could not be sent.
bool MaximiseWindow(unsigned long window, std::string& why);

// Whether nPid is nRoot or one of its descendants.
bool InProcessTree(long nPid, long nRoot);
