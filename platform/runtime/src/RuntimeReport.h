// The probe as a text file, for tests of the whole program: they cannot call into the
// process, so the runtime leaves what it received and applied behind when it shuts down.
#pragma once

#include <string>

#include "runtime/cef_runtime_probe.h"

// One "key=value" line per probe field, in the order the probe declares them; keys are the
// field names, flags are 1 or 0, lists are joined with ",". Line breaks inside a value
// become blanks so every field stays on its own line.
std::string FormatRuntimeReport(const CefRuntimeProbe& probe);

// Writes the report over the file; false when it cannot be written.
bool WriteRuntimeReport(const char* pszPath, const CefRuntimeProbe& probe);
