// What else can hold a process up for a while, to set beside a stall: the time the
// hypervisor kept this guest's processors from it ("steal" in /proc/stat; a machine that is
// itself a guest of a busy host loses whole slices of time) and the time a thread waited,
// runnable, for a processor that something else had.
#pragma once

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Milliseconds stolen since boot from each processor this process may run on (as taskset
// pins it), in /proc/stat's order; empty when the kernel does not say.
inline std::vector<double> StolenMsPerProcessor() {
  std::vector<double> stolen;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const bool bPinned = sched_getaffinity(0, sizeof allowed, &allowed) == 0;
  std::ifstream in("/proc/stat");
  const double dMsPerTick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 4 || line.rfind("cpu", 0) != 0 || !std::isdigit(static_cast<unsigned char>(line[3])))
      continue;
    const int nCpu = std::atoi(line.c_str() + 3);
    if (bPinned && (nCpu < 0 || nCpu >= CPU_SETSIZE || !CPU_ISSET(nCpu, &allowed))) continue;
    std::istringstream fields(line.substr(line.find(' ')));
    long long nTicks[8] = {};  // user nice system idle iowait irq softirq steal
    for (long long& n : nTicks) fields >> n;
    stolen.push_back(static_cast<double>(nTicks[7]) * dMsPerTick);
  }
  return stolen;
}

// How long a thread has waited, runnable, for a processor of this machine (the second field
// of its schedstat), in ms; -1 when the kernel does not say. Time the host took is not in it.
inline double RunnableWaitMs(long nPid) {
  std::ifstream in("/proc/" + std::to_string(nPid) + "/schedstat");
  long long nRunNs = 0, nWaitNs = -1;
  in >> nRunNs >> nWaitNs;
  return in && nWaitNs >= 0 ? static_cast<double>(nWaitNs) / 1e6 : -1;
}

// The most any one processor lost between two readings.
inline double MostStolenMs(const std::vector<double>& before, const std::vector<double>& after) {
  double dMost = 0;
  for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) dMost = std::max(dMost, after[i] - before[i]);
  return dMost;
}
