#include "runtime/cef_command_line.h"

#include <algorithm>
#include <string_view>

#include "RuntimeState.h"
#include "WindowsArgs.h"

namespace {

constexpr std::u16string_view kTerminator = u"--";
constexpr std::u16string_view kSwitchPrefix = u"--";

std::u16string LowerAscii(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

// Length of the switch prefix ("--" or "-"), 0 for none.
size_t PrefixLength(std::u16string_view s) {
  if (s.substr(0, 2) == u"--") return 2;
  if (s.substr(0, 1) == u"-") return 1;
  return 0;
}

// The stored form of a switch name: without its prefix, lower-case.
std::u16string NormaliseName(std::u16string_view name) {
  return LowerAscii(name.substr(PrefixLength(name)));
}

// Splits "--name=value" into its parts; false when the argument is no switch ("-", "--",
// a plain word, or a prefix with no name after it).
bool ParseSwitch(std::u16string_view arg, std::u16string& name, std::u16string& value) {
  const size_t nPrefix = PrefixLength(arg);
  if (nPrefix == 0 || nPrefix == arg.size()) return false;
  std::u16string_view rest = arg.substr(nPrefix);
  const size_t eq = rest.find(u'=');
  if (eq == 0) return false;
  name = LowerAscii(rest.substr(0, eq));
  value = eq == std::u16string_view::npos ? std::u16string() : std::u16string(rest.substr(eq + 1));
  return true;
}

// True when the argument, written out, would not read back as a plain argument.
bool NeedsTerminator(std::u16string_view arg) {
  std::u16string name, value;
  return arg == kTerminator || ParseSwitch(arg, name, value);
}

// Sorts everything after the program into switches and arguments.
void AppendParsed(CefCommandLine& commandLine, const std::vector<std::u16string>& args) {
  bool bSwitches = true;
  for (size_t i = 1; i < args.size(); ++i) {
    std::u16string name, value;
    if (bSwitches && args[i] == kTerminator) {
      bSwitches = false;
    } else if (bSwitches && ParseSwitch(args[i], name, value)) {
      // The parser has taken the prefix off already; a name that itself begins with "-" (from
      // "---x") must not lose that dash too, so hand it over behind exactly one "--".
      commandLine.AppendSwitchWithValue(CefString(std::u16string(kSwitchPrefix) + name), CefString(value));
    } else {
      commandLine.AppendArgument(CefString(args[i]));
    }
  }
}

}  // namespace

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new CefCommandLine(); }

CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  return CRuntimeState::Get().CopyGlobalCommandLine();
}

void CefCommandLine::InitFromString(const CefString& command_line) {
  Reset();
  std::vector<std::u16string> args = SplitWindowsCommandLine(command_line.ToString16());
  if (args.empty()) return;
  m_program = CefString(args[0]);
  AppendParsed(*this, args);
}

void CefCommandLine::InitFromArgv(int argc, const char* const* argv) {
  Reset();
  if (argc <= 0 || !argv) return;
  std::vector<std::u16string> args;
  for (int i = 0; i < argc; ++i) args.push_back(CefString(argv[i]).ToString16());
  m_program = CefString(args[0]);
  AppendParsed(*this, args);
}

void CefCommandLine::Reset() {
  m_program.clear();
  m_switchOrder.clear();
  m_switches.clear();
  m_arguments.clear();
}

CefRefPtr<CefCommandLine> CefCommandLine::Copy() const {
  CefRefPtr<CefCommandLine> copy = new CefCommandLine();
  copy->m_program = m_program;
  copy->m_switchOrder = m_switchOrder;
  copy->m_switches = m_switches;
  copy->m_arguments = m_arguments;
  return copy;
}

CefString CefCommandLine::GetProgram() const { return m_program; }

void CefCommandLine::SetProgram(const CefString& program) { m_program = program; }

CefString CefCommandLine::GetCommandLineString() const {
  std::vector<CefString> argv;
  GetArgv(argv);
  std::u16string line = QuoteWindowsProgram(m_program.ToString16());
  for (size_t i = 1; i < argv.size(); ++i) {
    line.push_back(u' ');
    line += QuoteWindowsArgument(argv[i].ToString16());
  }
  return CefString(line);
}

void CefCommandLine::GetArgv(std::vector<CefString>& argv) const {
  argv.clear();
  argv.push_back(m_program);
  for (const CefString& name : m_switchOrder) {
    std::u16string arg = std::u16string(kSwitchPrefix) + name.ToString16();
    const CefString& value = m_switches.at(name);
    if (!value.empty()) arg += u"=" + value.ToString16();
    argv.push_back(CefString(arg));
  }
  const bool bTerminate = std::any_of(m_arguments.begin(), m_arguments.end(),
                                      [](const CefString& a) { return NeedsTerminator(a.ToString16()); });
  if (bTerminate) argv.push_back(CefString(std::u16string(kTerminator)));
  argv.insert(argv.end(), m_arguments.begin(), m_arguments.end());
}

bool CefCommandLine::HasSwitches() const { return !m_switches.empty(); }

// A name is first looked up as given, so that a switch whose own name begins with "-" (parsed
// from "---x" as "-x") is found by that name; only then without a prefix.
CefCommandLine::SwitchMap::const_iterator CefCommandLine::FindSwitch(const CefString& name) const {
  const std::u16string asGiven = name.ToString16();
  auto it = m_switches.find(CefString(LowerAscii(asGiven)));
  if (it == m_switches.end()) it = m_switches.find(CefString(NormaliseName(asGiven)));
  return it;
}

bool CefCommandLine::HasSwitch(const CefString& name) const { return FindSwitch(name) != m_switches.end(); }

CefString CefCommandLine::GetSwitchValue(const CefString& name) const {
  auto it = FindSwitch(name);
  return it == m_switches.end() ? CefString() : it->second;
}

void CefCommandLine::GetSwitches(SwitchMap& switches) const { switches = m_switches; }

void CefCommandLine::AppendSwitch(const CefString& name) { AppendSwitchWithValue(name, CefString()); }

void CefCommandLine::AppendSwitchWithValue(const CefString& name, const CefString& value) {
  const CefString key(NormaliseName(name.ToString16()));
  if (key.empty()) return;
  // A duplicate keeps its place in the order and takes the new value, as a repeated switch
  // on a real command line overrides the earlier one.
  auto [it, bInserted] = m_switches.insert_or_assign(key, value);
  (void)it;
  if (bInserted) m_switchOrder.push_back(key);
}

bool CefCommandLine::HasArguments() const { return !m_arguments.empty(); }

void CefCommandLine::GetArguments(ArgumentList& arguments) const { arguments = m_arguments; }

void CefCommandLine::AppendArgument(const CefString& argument) { m_arguments.push_back(argument); }
