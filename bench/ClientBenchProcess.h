// One started side of bench_client: a program run in a scratch folder of its own (its
// $HOME, $TMPDIR and XDG folders, so every side starts with an empty cache and profile), its
// output kept in a file there, and, at the end, its whole process tree ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "ClientBenchServer.h"

class CStartedSide {
 public:
  // Makes the folder (under parent), starts args[0] with args and the extra environment
  // ("NAME=value"); Started() says whether it ran. begin is taken just before the fork.
  CStartedSide(const std::string& strFolder, const std::vector<std::string>& args,
               const std::vector<std::string>& env);
  // Ends the tree and removes the folder.
  ~CStartedSide();
  CStartedSide(const CStartedSide&) = delete;
  CStartedSide& operator=(const CStartedSide&) = delete;

  bool Started() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }
  BenchClock::time_point Begin() const { return m_begin; }
  // Empty while it runs; else how it ended ("exited with status 1").
  std::string Ended();
  // The last lines it wrote to standard output and error.
  std::string OutputTail() const;
  const std::string& Folder() const { return m_strFolder; }

 private:
  std::string m_strFolder;
  pid_t m_pid = -1;
  int m_status = 0;
  bool m_bReaped = false;
  BenchClock::time_point m_begin;
};
