// Command line of a runtime process: program, switches ("--name" or "--name=value"; names are
// kept lower-case and without their prefix) and arguments. An argument starting with "-" or
// "--" is a switch, up to a lone "--", after which every argument is a plain one.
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
  // The whole line, Windows-quoted: program, switches in their order, then the arguments
  // (after a "--" when one of them would otherwise read as a switch).
  CefString GetCommandLineString() const;
  // The same as separate, unquoted elements.
  void GetArgv(std::vector<CefString>& argv) const;

  bool HasSwitches() const;
  // Names are looked up without regard to case, as stored first and then without a prefix.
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
  SwitchMap::const_iterator FindSwitch(const CefString& name) const;

  CefString m_program;
  std::vector<CefString> m_switchOrder;  // names in the order they first appeared
  SwitchMap m_switches;                  // name -> value; a later duplicate replaced the value
  ArgumentList m_arguments;

  IMPLEMENT_REFCOUNTING(CefCommandLine);
};
