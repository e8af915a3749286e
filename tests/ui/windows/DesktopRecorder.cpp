/*
 * Sets up a scratch folder with a shell script and a desktop entry that makes the script the
 * default handler, then points the XDG variables there. A launch appends its arguments to a text
 * file, which RecordedLines reads and ClearRecord empties. One static object holds the folder and
 * the file's path for the whole run.
 */
#include "DesktopRecorder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <sstream>

#include "support/ScratchFolder.h"

namespace desktoptest {

namespace {

struct SRecorder {
  SRecorder() {
    if (!folder.Valid()) return;
    record = folder / "launches.txt";
    const std::string script = folder / "recorder.sh";
    // The lines of a launch are collected in a variable first and written by a single printf, so
    // that launches running side by side do not mix theirs.
    folder.Write("recorder.sh", "#!/bin/sh\nline=$(for a in \"$@\"; do printf 'ARG %s\\n' \"$a\"; done)\n"
                                "printf '%s\\n' \"$line\" >> '" + record + "'\n");
    // The desktop entry's Exec runs the script directly, so it needs the execute bit.
    chmod(script.c_str(), 0700);
    folder.Write("data/applications/zqtest-recorder.desktop",
                 "[Desktop Entry]\nType=Application\nName=ZQ test recorder\nExec=" + script +
                     " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/file;"
                     "text/plain;\nNoDisplay=true\n");
    folder.Write("config/mimeapps.list",
                 "[Default Applications]\nx-scheme-handler/http=zqtest-recorder.desktop\n"
                 "x-scheme-handler/https=zqtest-recorder.desktop\nx-scheme-handler/file=zqtest-recorder.desktop\n"
                 "text/plain=zqtest-recorder.desktop\n");
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  }
  CScratchFolder folder;
  std::string record;
};

SRecorder& Recorder() {
  static SRecorder s_recorder;
  return s_recorder;
}
// Made before main.
const SRecorder& g_recorder = Recorder();

}  // namespace

bool RecorderReady() { return Recorder().folder.Valid(); }

std::vector<std::string> RecordedLines() {
  std::vector<std::string> lines;
  std::istringstream in(CScratchFolder::ReadFile(Recorder().record));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void ClearRecord() { CScratchFolder::WriteFile(Recorder().record, ""); }

}  // namespace desktoptest
