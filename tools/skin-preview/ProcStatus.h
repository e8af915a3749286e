// The process's own memory figures, as both start-up measurement programs report them at
// their first complete paint.
#pragma once

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

// A "Name:   1234 kB" field of /proc/self/status, in kB; -1 when it is missing.
inline long StatusKb(const char* pszField) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t nField = std::strlen(pszField);
  while (std::getline(status, line)) {
    if (line.compare(0, nField, pszField) == 0 && line.size() > nField && line[nField] == ':') {
      return std::stol(line.substr(nField + 1));
    }
  }
  return -1;
}

// The line the start-up bench reads from each program.
inline void PrintFirstPaintMemory() {
  std::printf("first-paint rss_kb=%ld hwm_kb=%ld\n", StatusKb("VmRSS"), StatusKb("VmHWM"));
}
