// Command line of a runtime process: program, switches ("--name" or "--name=value"; names are
// kept lower-case and without their prefix) and arguments.
#pragma once

#include <map>
#include <vector>

#include "runtime/cef_base.h"
#include "runtime/cef_ref_ptr.h"
#include "runtime/cef_string.h"

class CefCommandLine : public virtual CefBase {
 public:
  typedef std::vector<CefString> ArgumentList;
  typedef std::map<CefString, CefString> SwitchMap;

  static CefRefPtr<CefCommandLine> CreateCommandLine();
  // The browser process's command line as the runtime holds it after CefInitialize (empty
  // before); the process's own command line in a sub-process.
  static CefRefPtr<CefCommandLine> GetGlobalCommandLine();

  // Parses a Windows-style command line: arguments split at blanks, double quotes group,
  // backslashes escape quotes as on Windows. The first argument is the program.
  void InitFromString(const CefString& command_line);
  void InitFromArgv(int argc, const char* const* argv);
  void Reset();
  CefRefPtr<CefCommandLine> Copy() const;

  CefString GetProgram() const;
  void SetProgram(const CefString& program);
  // The whole line, Windows-quoted.
  CefString GetCommandLineString() const;
  void GetArgv(std::vector<CefString>& argv) const;

  bool HasSwitches() const;
  bool HasSwitch(const CefString& name) const;
  CefString GetSwitchValue(const CefString& name) const;
  void GetSwitches(SwitchMap& switches) const;
  // A leading "--" or "-" on the name is not part of the switch's name.
  void AppendSwitch(const CefString& name);
  void AppendSwitchWithValue(const CefString& name, const CefString& value);

  bool HasArguments() const;
  void GetArguments(ArgumentList& arguments) const;
  void AppendArgument(const CefString& argument);

 private:
  CefCommandLine() = default;

  std::vector<CefString> m_argv;  // program, then switches and arguments in order
  SwitchMap m_switches;
  ArgumentList m_arguments;

  IMPLEMENT_REFCOUNTING(CefCommandLine);
};
