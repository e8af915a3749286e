// The command line: any text parsed as a Windows command line, and any list of arguments
// (the input split at NULs). What a command line writes out must parse back to itself.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "runtime/cef_command_line.h"

namespace {

void CheckRoundTrip(const CefRefPtr<CefCommandLine>& once) {
  const CefString line = once->GetCommandLineString();
  CefRefPtr<CefCommandLine> twice = CefCommandLine::CreateCommandLine();
  twice->InitFromString(line);
  FUZZ_CHECK(twice->GetCommandLineString() == line);
  CefCommandLine::SwitchMap switchesOnce, switchesTwice;
  once->GetSwitches(switchesOnce);
  twice->GetSwitches(switchesTwice);
  FUZZ_CHECK(switchesOnce == switchesTwice);
  CefCommandLine::ArgumentList argumentsOnce, argumentsTwice;
  once->GetArguments(argumentsOnce);
  twice->GetArguments(argumentsTwice);
  FUZZ_CHECK(argumentsOnce == argumentsTwice);
  // Every switch is found by its own name.
  for (const auto& [name, value] : switchesOnce) {
    FUZZ_CHECK(once->HasSwitch(name));
    FUZZ_CHECK(once->GetSwitchValue(name) == value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 16) return 0;  // tools/fuzz.sh: own_limit
  const std::string text(reinterpret_cast<const char*>(data), size);

  CefRefPtr<CefCommandLine> fromString = CefCommandLine::CreateCommandLine();
  fromString->InitFromString(CefString(text.c_str()));
  CheckRoundTrip(fromString);

  std::vector<std::string> args;
  std::string_view rest = text;
  while (!rest.empty() && args.size() < 64) args.emplace_back(fuzz::TakeUntilNul(rest));
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  CefRefPtr<CefCommandLine> fromArgv = CefCommandLine::CreateCommandLine();
  fromArgv->InitFromArgv(static_cast<int>(argv.size()), argv.data());
  // A program name cannot hold a quote on Windows: only the rest must come back.
  if (args.empty() || args[0].find('"') == std::string::npos) CheckRoundTrip(fromArgv);
  return 0;
}
