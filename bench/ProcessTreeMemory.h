// The proportional set size of a process and all its descendants (for a browser: the
// program, its web processes and its network process), read from /proc.
#pragma once

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <string>

inline long PssKb(long nPid) {
  std::ifstream in("/proc/" + std::to_string(nPid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Pss:", 0) == 0) return std::strtol(line.c_str() + 4, nullptr, 10);
  return 0;
}

// Children are listed per thread: a process started from another thread than the main one
// is found only there.
inline long TreePssKb(long nPid) {
  long nTotal = PssKb(nPid);
  const std::string taskDir = "/proc/" + std::to_string(nPid) + "/task";
  DIR* pDir = opendir(taskDir.c_str());
  if (!pDir) return nTotal;
  while (dirent* pEntry = readdir(pDir)) {
    if (pEntry->d_name[0] == '.') continue;
    std::ifstream in(taskDir + "/" + pEntry->d_name + "/children");
    long nChild = 0;
    while (in >> nChild) nTotal += TreePssKb(nChild);
  }
  closedir(pDir);
  return nTotal;
}
