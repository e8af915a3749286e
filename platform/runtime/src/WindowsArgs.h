// Splitting and quoting of Windows-style command lines. Sub-processes and the program's own
// start-up hand the runtime one string; these rules turn it into arguments and back so that
// a line survives a round trip unchanged in meaning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits a command line the way Windows start-up code does: blanks and tabs separate
// arguments, double quotes group, 2n backslashes before a quote give n backslashes and the
// quote opens or closes a group, 2n+1 give n backslashes and a literal quote, other
// backslashes are literal. The first argument (the program) ends at the next blank or at its
// closing quote, without any escapes. An empty line gives no arguments at all.
std::vector<std::u16string> SplitWindowsCommandLine(std::u16string_view line);

// One argument quoted so that SplitWindowsCommandLine gives it back unchanged.
std::u16string QuoteWindowsArgument(std::u16string_view argument);
// The program as the first argument: quoted when it holds a blank; quotes cannot be part of
// a program name there, so they are dropped.
std::u16string QuoteWindowsProgram(std::u16string_view program);
