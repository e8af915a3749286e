// The proportional set size of a process and all its descendants (for a browser: the
// program, its web processes and its network process), read from /proc.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

inline long PssKb(long nPid) {
  std::ifstream in("/proc/" + std::to_string(nPid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Pss:", 0) == 0) return std::strtol(line.c_str() + 4, nullptr, 10);
  return 0;
}

// Each child of a process. Children are listed per thread: a process started from another
// thread than the main one is found only there.
template <typename F>
void ForEachChild(long nPid, F visit) {
  const std::string taskDir = "/proc/" + std::to_string(nPid) + "/task";
  DIR* pDir = opendir(taskDir.c_str());
  if (!pDir) return;
  while (dirent* pEntry = readdir(pDir)) {
    if (pEntry->d_name[0] == '.') continue;
    std::ifstream in(taskDir + "/" + pEntry->d_name + "/children");
    long nChild = 0;
    while (in >> nChild) visit(nChild);
  }
  closedir(pDir);
}

inline long TreePssKb(long nPid) {
  long nTotal = PssKb(nPid);
  ForEachChild(nPid, [&](long nChild) { nTotal += TreePssKb(nChild); });
  return nTotal;
}

// The process's command name, as the kernel keeps it (cut to 15 characters).
inline std::string ProcessName(long nPid) {
  std::string strName;
  std::ifstream("/proc/" + std::to_string(nPid) + "/comm") >> strName;
  return strName;
}

// One line per process of the tree: its name and its Pss split into anonymous memory, file
// pages and shared memory (kB), to see where a difference between two trees lies.
inline void PrintTreePss(long nPid, int nDepth = 0) {
  const std::string strName = ProcessName(nPid);
  long nPss = 0, nAnon = 0, nFile = 0, nShmem = 0;
  std::ifstream in("/proc/" + std::to_string(nPid) + "/smaps_rollup");
  std::string line;
  auto field = [&](const char* pszKey, long& nValue) {
    const size_t nKey = std::char_traits<char>::length(pszKey);
    if (line.compare(0, nKey, pszKey) == 0) nValue = std::strtol(line.c_str() + nKey, nullptr, 10);
  };
  while (std::getline(in, line)) {
    field("Pss:", nPss);
    field("Pss_Anon:", nAnon);
    field("Pss_File:", nFile);
    field("Pss_Shmem:", nShmem);
  }
  std::printf("    %*s%-20s Pss %7ld kB  anon %7ld  file %7ld  shmem %7ld\n", nDepth * 2, "", strName.c_str(), nPss,
              nAnon, nFile, nShmem);
  ForEachChild(nPid, [&](long nChild) { PrintTreePss(nChild, nDepth + 1); });
}

// The process's largest mappings by Pss, those of one file (or one kind of anonymous memory:
// heap, stack, the rest) summed.
inline void PrintLargestMappings(long nPid, size_t nCount) {
  std::ifstream in("/proc/" + std::to_string(nPid) + "/smaps");
  std::map<std::string, long> byName;
  std::string line, strName;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const std::string strFirst = line.substr(0, line.find(' '));
    if (strFirst.back() != ':') {  // a mapping's first line: range, perms, offset, device, inode, name
      std::istringstream fields(line);
      std::string range, perms, offset, device, inode;
      fields >> range >> perms >> offset >> device >> inode;
      std::getline(fields, strName);
      strName.erase(0, std::min(strName.size(), strName.find_first_not_of(' ')));
      if (strName.empty()) strName = "[anon " + perms + "]";
    } else if (line.rfind("Pss:", 0) == 0) {
      byName[strName] += std::strtol(line.c_str() + 4, nullptr, 10);
    }
  }
  std::vector<std::pair<long, std::string>> largest;
  for (const auto& [name, nKb] : byName) largest.emplace_back(nKb, name);
  std::sort(largest.rbegin(), largest.rend());
  largest.resize(std::min(largest.size(), nCount));
  for (const auto& [nKb, name] : largest) std::printf("        %7ld kB  %s\n", nKb, name.c_str());
}

// The same for every process of the tree, each under its name.
inline void PrintTreeLargestMappings(long nPid, size_t nCount) {
  std::printf("      %s (%ld), largest mappings:\n", ProcessName(nPid).c_str(), nPid);
  PrintLargestMappings(nPid, nCount);
  ForEachChild(nPid, [&](long nChild) { PrintTreeLargestMappings(nChild, nCount); });
}
