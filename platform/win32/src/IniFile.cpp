// The INI document model (see IniFile.h).
#include "IniFile.h"

#include <algorithm>

#include "IniUtf16.h"
#include "win32/Utf8.h"
#include "win32/strings.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// Blanks around names and values. A carriage return counts too: a file with stray "\r\r\n"
// line ends must still give clean values.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::wstring_view TrimWide(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return text;
}

bool SameWideName(const std::wstring& a, const std::wstring& b) {
  // An embedded NUL would end the comparison early and make different names equal.
  if (a.find(L'\0') != std::wstring::npos || b.find(L'\0') != std::wstring::npos) return a == b;
  return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

// Compares a name as stored in the file with one asked for. Only the file's name is decoded,
// so a line that is not valid UTF-8 is still compared, never changed.
bool SameName(std::string_view stored, std::wstring_view wanted) {
  return SameWideName(Win32DecodeUtf8(stored), std::wstring(TrimWide(wanted)));
}

// Values stop at a line break: the rest could never be read back as part of the value, and
// written as is it would turn into lines of its own.
std::string ValueBytes(std::wstring_view value) {
  return Win32EncodeUtf8(value.substr(0, std::min(value.find(L'\n'), value.find(L'\r'))));
}

bool HoldsAnyOf(std::wstring_view name, std::wstring_view chars) {
  return name.find_first_of(chars) != std::wstring_view::npos;
}

bool ContainsName(const std::vector<std::wstring>& names, const std::wstring& name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::wstring& other) { return SameWideName(other, name); });
}

}  // namespace

CIniDocument::CIniDocument(std::string_view bytes) {
  std::string decoded;
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    m_bom = kUtf8Bom;
    bytes.remove_prefix(kUtf8Bom.size());
  } else if (bytes.substr(0, kUtf16LeBom.size()) == kUtf16LeBom) {
    m_bom = kUtf16LeBom;
    m_bUtf16 = true;
    bytes.remove_prefix(kUtf16LeBom.size());
    if (bytes.size() % 2 != 0) m_tail = bytes.substr(bytes.size() - 1);
    decoded = IniUtf16ToUtf8(bytes);
    bytes = decoded;
  }
  // A lone carriage return ends a line too: old Mac-style files and some editors write them.
  while (!bytes.empty()) {
    const size_t nBreak = bytes.find_first_of("\r\n");
    if (nBreak == std::string_view::npos) {
      m_lines.push_back(Line{std::string(bytes), ""});
      break;
    }
    const bool bCrLf = bytes[nBreak] == '\r' && nBreak + 1 < bytes.size() && bytes[nBreak + 1] == '\n';
    const std::string end = bCrLf ? "\r\n" : std::string(1, bytes[nBreak]);
    m_lines.push_back(Line{std::string(bytes.substr(0, nBreak)), end});
    bytes.remove_prefix(nBreak + end.size());
  }
  // New lines follow the file's first line end; a new file gets the platform's.
  auto itEnded = std::find_if(m_lines.begin(), m_lines.end(),
                              [](const Line& line) { return !line.end.empty(); });
  m_newline = itEnded != m_lines.end() ? itEnded->end : "\n";
}

std::string CIniDocument::Serialize() const {
  std::string text;
  for (const Line& line : m_lines) text += line.text + line.end;
  if (m_bUtf16) return m_bom + IniUtf8ToUtf16(text) + m_tail;
  return m_bom + text;
}

CIniDocument::Kind CIniDocument::Classify(const std::string& text, std::string_view* pName) {
  const std::string_view line = Trim(text);
  if (line.empty()) return Kind::Other;
  if (line.front() == ';') return Kind::Comment;
  if (line.front() == '[') {
    const size_t nClose = line.find(']');
    if (nClose != std::string_view::npos) {
      if (pName) *pName = Trim(line.substr(1, nClose - 1));
      return Kind::Section;
    }
  }
  const size_t nEquals = line.find('=');
  if (nEquals == std::string_view::npos) return Kind::Other;
  if (pName) *pName = Trim(line.substr(0, nEquals));
  return Kind::Key;
}

bool CIniDocument::IsSectionNamed(size_t nLine, std::wstring_view name) const {
  std::string_view stored;
  return Classify(m_lines[nLine].text, &stored) == Kind::Section && SameName(stored, name);
}

bool CIniDocument::IsKeyNamed(size_t nLine, std::wstring_view name) const {
  std::string_view stored;
  return Classify(m_lines[nLine].text, &stored) == Kind::Key && SameName(stored, name);
}

std::optional<std::pair<size_t, size_t>> CIniDocument::FindSection(std::wstring_view name) const {
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (!IsSectionNamed(i, name)) continue;
    size_t nEnd = i + 1;
    while (nEnd < m_lines.size() && Classify(m_lines[nEnd].text, nullptr) != Kind::Section) ++nEnd;
    return std::make_pair(i + 1, nEnd);
  }
  return std::nullopt;
}

std::optional<std::wstring> CIniDocument::Value(std::wstring_view section,
                                                std::wstring_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  for (size_t i = range->first; i < range->second; ++i) {
    if (!IsKeyNamed(i, key)) continue;
    const std::string& text = m_lines[i].text;
    std::string_view value = Trim(std::string_view(text).substr(text.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return Win32DecodeUtf8(value);
  }
  return std::nullopt;
}

std::vector<std::wstring> CIniDocument::SectionNames() const {
  std::vector<std::wstring> names;
  for (const Line& line : m_lines) {
    std::string_view stored;
    if (Classify(line.text, &stored) != Kind::Section) continue;
    std::wstring name = Win32DecodeUtf8(stored);
    if (!ContainsName(names, name)) names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::wstring> CIniDocument::KeyNames(std::wstring_view section) const {
  std::vector<std::wstring> names;
  const auto range = FindSection(section);
  if (!range) return names;
  for (size_t i = range->first; i < range->second; ++i) {
    std::string_view stored;
    if (Classify(m_lines[i].text, &stored) != Kind::Key) continue;
    std::wstring name = Win32DecodeUtf8(stored);
    if (!ContainsName(names, name)) names.push_back(std::move(name));
  }
  return names;
}

bool CIniDocument::IsWritableSectionName(std::wstring_view name) {
  return !HoldsAnyOf(name, std::wstring_view(L"\r\n\0]", 4));
}

bool CIniDocument::IsWritableKeyName(std::wstring_view name) {
  const std::wstring_view trimmed = TrimWide(name);
  if (!trimmed.empty() && (trimmed.front() == L'[' || trimmed.front() == L';')) return false;
  return !HoldsAnyOf(name, std::wstring_view(L"\r\n\0=", 4));
}

void CIniDocument::TerminateLastLine() {
  if (!m_lines.empty() && m_lines.back().end.empty()) m_lines.back().end = m_newline;
}

bool CIniDocument::SetValue(std::wstring_view section, std::wstring_view key,
                            std::wstring_view value) {
  const std::string valueBytes = ValueBytes(value);
  const auto range = FindSection(section);
  if (!range) {
    TerminateLastLine();
    // A blank line between sections keeps a file people edit by hand readable.
    if (!m_lines.empty() && !Trim(m_lines.back().text).empty()) m_lines.push_back(NewLine(""));
    m_lines.push_back(NewLine("[" + Win32EncodeUtf8(TrimWide(section)) + "]"));
    m_lines.push_back(NewLine(Win32EncodeUtf8(TrimWide(key)) + "=" + valueBytes));
    return true;
  }

  size_t nInsert = range->first;
  for (size_t i = range->first; i < range->second; ++i) {
    std::string_view stored;
    if (Classify(m_lines[i].text, &stored) != Kind::Key) continue;
    nInsert = i + 1;
    if (!SameName(stored, key)) continue;
    // Everything up to the value stays: indentation, the key's spelling, blanks around "=".
    std::string& text = m_lines[i].text;
    size_t nValue = text.find('=') + 1;
    while (nValue < text.size() && (text[nValue] == ' ' || text[nValue] == '\t')) ++nValue;
    std::string updated = text.substr(0, nValue) + valueBytes;
    if (updated == text) return false;
    text = std::move(updated);
    return true;
  }
  // After the last key, so that comments and blank lines ending the section stay below it.
  if (nInsert == m_lines.size()) TerminateLastLine();
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(nInsert),
                 NewLine(Win32EncodeUtf8(TrimWide(key)) + "=" + valueBytes));
  return true;
}

bool CIniDocument::DeleteKey(std::wstring_view section, std::wstring_view key) {
  const auto range = FindSection(section);
  if (!range) return false;
  bool bChanged = false;
  for (size_t i = range->second; i-- > range->first;) {
    if (!IsKeyNamed(i, key)) continue;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
    bChanged = true;
  }
  return bChanged;
}

bool CIniDocument::DeleteSection(std::wstring_view section) {
  bool bChanged = false;
  while (const auto range = FindSection(section)) {
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(range->first - 1),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(range->second));
    bChanged = true;
  }
  return bChanged;
}
