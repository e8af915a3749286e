// For a program whose entry runs inside a process someone else started (the browser
// runtime's renderer module runs the program's start-up inside the engine's web process):
// the executable's path and the command line that the process's own calls then answer
// (GetModuleFileNameW, GetCommandLineW), in place of the host process's. The system's code
// never includes this header.
#pragma once

#include <string>

// Before anything has asked for the command line or the module's name. programPath: the
// executable's path in the file system's bytes.
void Win32AdoptProgramIdentity(const std::string& programPath, const std::wstring& commandLine);
