// The private-profile (INI) calls over any file contents: every section and key listed is
// read, and writes must change only what they name. The first line of the input (up to a
// NUL) holds a section name, a key name and a value, separated by tabs, for one write; the
// rest is the file.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "win32/strings.h"

namespace {

std::string g_folder;

void RemoveFolder() {
  unlink((g_folder + "/settings.ini").c_str());
  rmdir(g_folder.c_str());
}

// A folder of its own, gone when the run ends (unless the run ends in a crash); tmpfs when
// there is one: each write syncs the file, which costs next to nothing there.
const std::string& FilePath() {
  static const std::string s_path = [] {
    const char* pszBase = getenv("TMPDIR");
    std::string base = pszBase && *pszBase ? pszBase : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    g_folder = base + "/zqgame-fuzz-ini.XXXXXX";
    FUZZ_CHECK(mkdtemp(g_folder.data()) != nullptr);
    std::atexit(RemoveFolder);
    return g_folder + "/settings.ini";
  }();
  return s_path;
}

std::wstring WidePath() { return fuzz::Widen(FilePath()); }

void Write(std::string_view bytes) {
  std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read() {
  std::ifstream in(FilePath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A names list (sections, or the keys of one section) as separate names.
std::vector<std::wstring> Names(LPCWSTR pszSection) {
  std::vector<wchar_t> buffer(1 << 16);
  const DWORD n = GetPrivateProfileStringW(pszSection, nullptr, L"", buffer.data(),
                                           static_cast<DWORD>(buffer.size()), WidePath().c_str());
  FUZZ_CHECK(n < buffer.size());
  std::vector<std::wstring> names;
  for (const wchar_t* p = buffer.data(); *p; p += names.back().size() + 1) names.emplace_back(p);
  return names;
}

std::wstring Value(LPCWSTR pszSection, LPCWSTR pszKey) {
  wchar_t buffer[512];
  const DWORD n = GetPrivateProfileStringW(pszSection, pszKey, L"\x1F", buffer, 512, WidePath().c_str());
  FUZZ_CHECK(n < 512 && buffer[n] == L'\0');
  return buffer;
}

bool SameName(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

std::wstring Trimmed(std::wstring s) {
  while (!s.empty() && (s.front() == L' ' || s.front() == L'\t')) s.erase(0, 1);
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t')) s.pop_back();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view file = fuzz::Bytes(data, size);
  std::wstring edit = fuzz::Widen(fuzz::TakeUntilNul(file));
  Write(file);

  // Reading: every listed name reads as something, the file never changes.
  const std::vector<std::wstring> sections = Names(nullptr);
  for (size_t i = 0; i < std::min<size_t>(sections.size(), 16); ++i) {
    for (const std::wstring& key : Names(sections[i].c_str())) {
      Value(sections[i].c_str(), key.c_str());
      GetPrivateProfileIntW(sections[i].c_str(), key.c_str(), 0, WidePath().c_str());
    }
  }
  FUZZ_CHECK(Read() == file);

  // One write of the names and value the input gives.
  std::vector<std::wstring> parts;
  for (size_t nFrom = 0;;) {
    const size_t nTab = edit.find(L'\t', nFrom);
    parts.push_back(edit.substr(nFrom, nTab == std::wstring::npos ? std::wstring::npos : nTab - nFrom));
    if (nTab == std::wstring::npos || parts.size() == 3) break;
    nFrom = nTab + 1;
  }
  if (parts.size() < 3) return 0;
  const std::wstring &section = parts[0], &key = parts[1], &value = parts[2];
  if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), WidePath().c_str())) {
    FUZZ_CHECK(Read() == file);  // a refused write leaves the file as it was
    return 0;
  }
  // The value reads back as written, up to its first line break and without blanks around
  // it; the write added at most the one section it names.
  std::wstring expected = Trimmed(value.substr(0, value.find_first_of(L"\r\n")));
  const std::wstring got = Value(section.c_str(), key.c_str());
  const bool bQuoted = expected.size() >= 2 && (expected.front() == L'"' || expected.front() == L'\'') &&
                       expected.back() == expected.front();
  if (bQuoted) expected = expected.substr(1, expected.size() - 2);
  if (expected.find(L'\uFFFD') == std::wstring::npos && expected.size() < 500) FUZZ_CHECK(got == expected);
  const std::vector<std::wstring> after = Names(nullptr);
  for (const std::wstring& name : after) {
    const bool bKnown = std::any_of(sections.begin(), sections.end(),
                                    [&](const std::wstring& s) { return SameName(s, name); });
    FUZZ_CHECK(bKnown || SameName(name, Trimmed(section)));
  }
  return 0;
}
