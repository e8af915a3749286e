#include "WindowsArgs.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<std::u16string> SplitWindowsCommandLine(std::u16string_view line) {
  std::vector<std::u16string> args;
  if (line.empty()) return args;

  // The program: no escapes, a quoted name ends at its closing quote.
  size_t pos = 0;
  std::u16string program;
  if (line[0] == u'"') {
    for (pos = 1; pos < line.size() && line[pos] != u'"'; ++pos) program.push_back(line[pos]);
    if (pos < line.size()) ++pos;  // the closing quote
  } else {
    for (; pos < line.size() && !IsBlank(line[pos]); ++pos) program.push_back(line[pos]);
  }
  args.push_back(std::move(program));

  while (pos < line.size()) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size()) break;

    std::u16string arg;
    bool bQuoted = false;
    while (pos < line.size() && (bQuoted || !IsBlank(line[pos]))) {
      if (line[pos] == u'\\') {
        size_t nSlashes = 0;
        while (pos < line.size() && line[pos] == u'\\') {
          ++nSlashes;
          ++pos;
        }
        if (pos < line.size() && line[pos] == u'"') {
          arg.append(nSlashes / 2, u'\\');
          if (nSlashes % 2 == 1) {
            arg.push_back(u'"');
            ++pos;
          }
          // An even count leaves the quote for the next round, where it toggles the group.
        } else {
          arg.append(nSlashes, u'\\');
        }
      } else if (line[pos] == u'"') {
        bQuoted = !bQuoted;
        ++pos;
      } else {
        arg.push_back(line[pos++]);
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::u16string QuoteWindowsArgument(std::u16string_view argument) {
  if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string_view::npos)
    return std::u16string(argument);

  std::u16string out = u"\"";
  size_t nSlashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++nSlashes;
      continue;
    }
    // Backslashes only need doubling where a quote follows them.
    if (c == u'"') {
      out.append(nSlashes * 2 + 1, u'\\');
    } else {
      out.append(nSlashes, u'\\');
    }
    nSlashes = 0;
    out.push_back(c);
  }
  // The closing quote follows the trailing backslashes.
  out.append(nSlashes * 2, u'\\');
  out.push_back(u'"');
  return out;
}

std::u16string QuoteWindowsProgram(std::u16string_view program) {
  std::u16string name;
  for (char16_t c : program)
    if (c != u'"') name.push_back(c);
  if (name.find_first_of(u" \t") == std::u16string::npos) return name;
  return u"\"" + name + u"\"";
}
