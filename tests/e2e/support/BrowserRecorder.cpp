#include "BrowserRecorder.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "Wait.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

// The schemes and types an address handed to the desktop can reach: web pages, and what a
// file: address or a bare local path would open, so a dropped one is known to be dropped.
constexpr const char* kTypes[] = {"x-scheme-handler/http", "x-scheme-handler/https",
                                  "x-scheme-handler/file", "text/plain", "text/html",
                                  "inode/directory", "application/octet-stream"};

}  // namespace

bool CBrowserRecorder::Install(const fs::path& dataHome, const fs::path& configHome) {
  const fs::path folder = dataHome / "zqgame-recorder";
  const fs::path script = folder / "record.sh";
  // One line per address; the line is written in one call, so handlers started side by side
  // never mix their lines.
  CScratchFolder::WriteFile(script.string(),
                            "#!/bin/sh\nfor url in \"$@\"; do printf '%s\\n' \"$url\" >> \"$0.log\"; done\n");
  if (chmod(script.c_str(), 0755) != 0) return false;
  m_log = script.string() + ".log";
  std::string strTypes;
  for (const char* pszType : kTypes) strTypes += std::string(pszType) + ";";
  // The path is given in double quotes: the scratch folder's name has no quote or "$".
  CScratchFolder::WriteFile((dataHome / "applications" / "zqgame-recorder.desktop").string(),
                            "[Desktop Entry]\nType=Application\nName=Recorder\nExec=\"" + script.string() +
                                "\" %u\nMimeType=" + strTypes + "\nNoDisplay=true\n");
  std::string strDefaults = "[Default Applications]\n";
  for (const char* pszType : kTypes) strDefaults += std::string(pszType) + "=zqgame-recorder.desktop\n";
  CScratchFolder::WriteFile((configHome / "mimeapps.list").string(), strDefaults);
  return true;
}

std::vector<std::string> CBrowserRecorder::Urls() const {
  std::vector<std::string> urls;
  std::ifstream in(m_log);
  std::string strLine;
  while (std::getline(in, strLine))
    if (!strLine.empty()) urls.push_back(strLine);
  return urls;
}

std::vector<std::string> CBrowserRecorder::WaitForCount(size_t nCount) const {
  WaitUntil([&] { return Urls().size() >= nCount; });
  return Urls();
}

}  // namespace e2e
