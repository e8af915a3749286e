// Reading what the browser runtime reports at shut-down (ZQGAME_RUNTIME_REPORT), and the bits
// of set-up that the runtime's tests share.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using RuntimeReport = std::map<std::string, std::string>;

// key=value lines; a missing file gives an empty report.
inline RuntimeReport ReadRuntimeReport(const std::string& strPath) {
  RuntimeReport values;
  std::ifstream in(strPath);
  for (std::string strLine; std::getline(in, strLine);) {
    const size_t nEq = strLine.find('=');
    if (nEq != std::string::npos) values[strLine.substr(0, nEq)] = strLine.substr(nEq + 1);
  }
  return values;
}

// A new folder or empty file in the system's temporary folder ($TMPDIR, else /tmp) from a
// mkdtemp/mkstemp template; "" on failure.
inline std::string MakeTempPath(const char* pszTemplate, bool bFolder) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return std::string();
  std::string strPath = (folder / pszTemplate).string();
  if (bFolder) return mkdtemp(strPath.data()) ? strPath : std::string();
  const int fd = mkstemp(strPath.data());
  if (fd < 0) return std::string();
  close(fd);
  return strPath;
}

inline bool HasDisplay() {
  const char* pszDisplay = std::getenv("DISPLAY");
  return pszDisplay && *pszDisplay;
}
