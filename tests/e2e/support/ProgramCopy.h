// The real program copied into a program folder of its own inside a scratch folder, with
// its renderer module, and started there as a player starts it: the temporary folder, the
// XDG folders and the service origin all inside the scratch folder or given by the test.
// Every process it starts is ended by its own process id.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"

namespace e2e {

class CProgramCopy {
 public:
  CProgramCopy();
  ~CProgramCopy();
  CProgramCopy(const CProgramCopy&) = delete;
  CProgramCopy& operator=(const CProgramCopy&) = delete;

  bool Valid() const { return m_bValid; }
  std::filesystem::path Root() const { return m_scratch.Path(); }
  std::filesystem::path ProgramFolder() const { return Root() / "game"; }
  std::filesystem::path Config() const { return ProgramFolder() / "Config.ini"; }
  std::filesystem::path GameInfo() const { return ProgramFolder() / "k7zq_total_info.ini"; }
  std::filesystem::path TempFolder() const { return Root() / "tmp"; }
  std::filesystem::path Cache() const { return TempFolder() / "ZQGame"; }
  std::filesystem::path DataHome() const { return Root() / "xdg-data"; }
  std::filesystem::path ConfigHome() const { return Root() / "xdg-config"; }
  std::filesystem::path Output() const { return Root() / "program-output.txt"; }

  // Starts the copy with these variables ("NAME=value") over the test's own environment and
  // the scratch folder's TMPDIR, XDG folders and locale, which a variable given here replaces.
  // False when it could not be started. With cpus given, the program and every process it
  // starts run only on those processors (a machine with fewer cores); a processor this test
  // may not use fails the start.
  bool Start(const std::vector<std::string>& extraEnv, const std::vector<int>& cpus = {});
  pid_t Pid() const { return m_pid; }
  bool Running();
  // The exit code once it ended by itself within the limit; -1 if it did not end (it is
  // then still running) or was ended by a signal.
  int WaitForExit(int nLimitMs);
  // Ends it with SIGKILL if it still runs, and waits for it.
  void Kill();
  // Its output (standard output and error) so far, for failure messages.
  std::string OutputText() const;

  // The process ids of the program's children whose command line holds strPart (WebKit's
  // web processes: "WebKitWebProcess").
  std::vector<pid_t> Children(const std::string& strPart) const;

 private:
  CScratchFolder m_scratch;
  bool m_bValid = false;
  pid_t m_pid = -1;
  int m_nExitCode = -1;
};

}  // namespace e2e
