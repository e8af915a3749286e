// The process's command line as one wide string, as Windows start-up code hands it over.
// Linux gives the arguments already split, so they are joined here with the quoting that
// makes a Windows-style parser (CommandLineToArgvW rules) give back the same arguments.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "win32/Utf8.h"
#include "win32/kernel.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The raw bytes of /proc/self/cmdline: the arguments, each ended by a NUL.
std::string ReadRawCommandLine() {
  std::string bytes;
  const int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t nRead = read(fd, chunk, sizeof(chunk));
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead <= 0) break;
    bytes.append(chunk, static_cast<size_t>(nRead));
  }
  close(fd);
  return bytes;
}

// The program name is read without escapes: it ends at the next blank, or at the closing
// quote when it starts with one. A quote cannot be part of it, so quotes are dropped.
void AppendProgram(std::wstring& line, const std::wstring& program) {
  std::wstring name;
  for (wchar_t c : program)
    if (c != L'"') name.push_back(c);
  bool bQuote = name.empty();
  for (wchar_t c : name) bQuote = bQuote || IsBlank(c);
  if (bQuote) line.push_back(L'"');
  line += name;
  if (bQuote) line.push_back(L'"');
}

// Other arguments: backslashes are literal unless a quote follows them, in which case 2n
// backslashes give n and the quote groups, while 2n+1 give n and a literal quote.
void AppendArgument(std::wstring& line, const std::wstring& argument) {
  bool bQuote = argument.empty();
  for (wchar_t c : argument) bQuote = bQuote || IsBlank(c);
  if (bQuote) line.push_back(L'"');
  size_t nSlashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++nSlashes;
      continue;
    }
    line.append(c == L'"' ? nSlashes * 2 + 1 : nSlashes, L'\\');
    nSlashes = 0;
    line.push_back(c);
  }
  // Backslashes in front of the closing quote would escape it without doubling.
  line.append(bQuote ? nSlashes * 2 : nSlashes, L'\\');
  if (bQuote) line.push_back(L'"');
}

std::wstring BuildCommandLine() {
  const std::string bytes = ReadRawCommandLine();
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    // A process that rewrote its arguments may leave the last one unterminated.
    if (end == std::string::npos) end = bytes.size();
    arguments.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }

  std::wstring line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring argument = Win32DecodeUtf8(arguments[i]);
    if (i == 0) {
      AppendProgram(line, argument);
    } else {
      line.push_back(L' ');
      AppendArgument(line, argument);
    }
  }
  return line;
}

}  // namespace

namespace {

// Built once, like the copy Windows keeps in the process block: callers hold on to the
// pointer, and some write into it.
std::wstring& ProcessLine(const std::wstring* pAdopted) {
  static std::wstring s_line = pAdopted ? *pAdopted : BuildCommandLine();
  return s_line;
}

}  // namespace

void Win32AdoptCommandLine(const std::wstring& commandLine) { ProcessLine(&commandLine) = commandLine; }

LPWSTR GetCommandLineW() { return ProcessLine(nullptr).data(); }
