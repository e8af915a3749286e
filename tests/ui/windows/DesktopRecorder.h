// The desktop's default handler for http, https and file addresses and for text, replaced for
// the whole window test program by a recorder. GLib reads the XDG folders once per process, so
// the recorder is set up before main, ahead of any GLib call, and every test of the program
// shares it. Each launch appends one line "ARG <argument>" per argument, all at once.
#pragma once

#include <string>
#include <vector>

namespace desktoptest {

// False when the recorder's folder could not be made.
bool RecorderReady();
// The recorded lines since the last ClearRecord, in the order they were written.
std::vector<std::string> RecordedLines();
void ClearRecord();

}  // namespace desktoptest
