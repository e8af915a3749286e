// The command-line conventions of a desktop program: --version and --help (-h) answer on
// standard output and end the process, before start-up reads or writes any file or starts the
// runtime. Only the browser process answers: a runtime sub-process (a "type" switch) runs as
// it always does, whatever else its command line holds.
#pragma once

#include <string>

#include "win32/types.h"

// The text asked for by the command line, or empty when it asks for neither (or is a
// sub-process's).
std::string InfoSwitchAnswer(LPCWSTR pszCommandLine);

// Writes the answer and returns 0 when there is one; -1 when start-up is to go on.
int AnswerInfoSwitches(LPCWSTR pszCommandLine);
