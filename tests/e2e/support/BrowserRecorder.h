// The system browser replaced by a recorder through the XDG configuration: a desktop entry
// in $XDG_DATA_HOME/applications made the default handler (mimeapps.list in
// $XDG_CONFIG_HOME) for http, https and whatever a file: address would open, which writes
// each address it is given as one line of a file. What the program hands to the desktop is
// then exactly the lines of that file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

class CBrowserRecorder {
 public:
  // Writes the handler into the given XDG folders; the program must be started with them.
  bool Install(const std::filesystem::path& dataHome, const std::filesystem::path& configHome);
  // Every address received so far, in the order the handler was started with them.
  std::vector<std::string> Urls() const;
  // Waits until at least nCount addresses came; the addresses then.
  std::vector<std::string> WaitForCount(size_t nCount) const;

 private:
  std::filesystem::path m_log;
};

}  // namespace e2e
