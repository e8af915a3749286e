#include "ClientBenchWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>

namespace {

long WindowPid(Display* pDisplay, Window window) {
  const Atom pidAtom = XInternAtom(pDisplay, "_NET_WM_PID", False);
  Atom type = None;
  int nFormat = 0;
  unsigned long nItems = 0, nAfter = 0;
  unsigned char* pData = nullptr;
  long nPid = 0;
  if (XGetWindowProperty(pDisplay, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &nFormat, &nItems, &nAfter,
                         &pData) == Success &&
      pData && nItems == 1 && nFormat == 32)
    nPid = static_cast<long>(*reinterpret_cast<unsigned long*>(pData));
  if (pData) XFree(pData);
  return nPid;
}

std::string WindowInstance(Display* pDisplay, Window window) {
  XClassHint hint{};
  std::string strInstance;
  if (XGetClassHint(pDisplay, window, &hint)) {
    if (hint.res_name) strInstance = hint.res_name;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  return strInstance;
}

// A window that went away between an event and the question about it is no error worth
// stopping for.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool MaximiseWindow(unsigned long window, std::string& why) {
  // A connection of its own: the watcher's belongs to its thread.
  Display* pDisplay = XOpenDisplay(nullptr);
  if (!pDisplay) {
    why = "cannot open the X display to maximise the window";
    return false;
  }
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(pDisplay, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // _NET_WM_STATE_ADD
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(pDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] = static_cast<long>(XInternAtom(pDisplay, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[3] = 1;  // a normal application asks
  const Status sent = XSendEvent(pDisplay, DefaultRootWindow(pDisplay), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(pDisplay, False);
  XCloseDisplay(pDisplay);
  if (sent == 0) why = "the request to maximise the window could not be sent";
  return sent != 0;
}

bool InProcessTree(long nPid, long nRoot) {
  for (int nDepth = 0; nDepth < 16 && nPid > 1; ++nDepth) {
    if (nPid == nRoot) return true;
    std::ifstream in("/proc/" + std::to_string(nPid) + "/stat");
    std::string strStat;
    std::getline(in, strStat);
    const size_t nClose = strStat.rfind(')');
    if (nClose == std::string::npos) return false;
    char state = 0;
    long nParent = 0;
    if (std::sscanf(strStat.c_str() + nClose + 1, " %c %ld", &state, &nParent) != 2) return false;
    nPid = nParent;
  }
  return false;
}

CMapWatcher::~CMapWatcher() {
  if (m_thread.joinable()) {
    const char c = 'q';
    if (write(m_wakeFds[1], &c, 1) < 0) {
    }
    m_thread.join();
  }
  for (int fd : m_wakeFds)
    if (fd >= 0) close(fd);
  if (m_pDisplay) XCloseDisplay(static_cast<Display*>(m_pDisplay));
}

bool CMapWatcher::Start(std::string& why) {
  Display* pDisplay = XOpenDisplay(nullptr);
  if (!pDisplay) {
    why = "cannot open the X display (run under tools/with-display.sh)";
    return false;
  }
  if (pipe(m_wakeFds) != 0) {
    XCloseDisplay(pDisplay);
    why = "no pipe";
    return false;
  }
  m_pDisplay = pDisplay;
  XSetErrorHandler(IgnoreXError);
  XSelectInput(pDisplay, DefaultRootWindow(pDisplay), SubstructureNotifyMask);
  XSync(pDisplay, False);
  m_thread = std::thread([this] { Watch(); });
  return true;
}

void CMapWatcher::Note(void* pDisplayIn, unsigned long window) {
  Display* pDisplay = static_cast<Display*>(pDisplayIn);
  SWindowMap map;
  map.at = BenchClock::now();
  map.nPid = WindowPid(pDisplay, window);
  map.strInstance = WindowInstance(pDisplay, window);
  map.window = window;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_maps.push_back(map);
  }
  m_changed.notify_all();
}

void CMapWatcher::Watch() {
  Display* pDisplay = static_cast<Display*>(m_pDisplay);
  for (;;) {
    while (XPending(pDisplay) > 0) {
      XEvent event;
      XNextEvent(pDisplay, &event);
      if (event.type == CreateNotify && !event.xcreatewindow.override_redirect) {
        // The client's own window, wherever the window manager later puts it. A program that
        // maps its window at once may have it mapped before this selection took effect: its
        // state then says so, and the map is counted now.
        const Window window = event.xcreatewindow.window;
        XSelectInput(pDisplay, window, StructureNotifyMask);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(pDisplay, window, &attributes) && attributes.map_state != IsUnmapped)
          Note(pDisplay, window);
      } else if (event.type == MapNotify && !event.xmap.override_redirect) {
        Note(pDisplay, event.xmap.window);
      }
    }
    pollfd fds[2] = {{ConnectionNumber(pDisplay), POLLIN, 0}, {m_wakeFds[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
  }
}

bool CMapWatcher::WaitMap(BenchClock::time_point since, const std::function<bool(const SWindowMap&)>& accept,
                          BenchClock::time_point deadline, SWindowMap* pMap) {
  std::unique_lock<std::mutex> lock(m_lock);
  size_t nNext = 0;
  for (;;) {
    for (; nNext < m_maps.size(); ++nNext) {
      if (m_maps[nNext].at >= since && accept(m_maps[nNext])) {
        *pMap = m_maps[nNext];
        return true;
      }
    }
    if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && nNext == m_maps.size()) return false;
  }
}
