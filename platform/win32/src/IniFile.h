// A private-profile (INI) file held as its raw lines. Edits replace, insert or remove whole
// lines and never re-encode the rest, so every line an edit does not concern is written back
// byte for byte: comments, odd lines, line ends and text that is not UTF-8 included. A file in
// UTF-16LE with its byte-order mark, as Windows writes one, is read and written back in
// UTF-16LE; lines may end in "\r\n", "\n" or a lone "\r".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CIniDocument {
 public:
  // The file's bytes as read; empty for a file that does not exist yet.
  explicit CIniDocument(std::string_view bytes);

  std::string Serialize() const;

  // The value of the first matching key in the first matching section: trimmed of blanks and
  // of one pair of enclosing quotes. Names compare without regard to case or surrounding
  // blanks.
  std::optional<std::wstring> Value(std::wstring_view section, std::wstring_view key) const;
  // Section names in file order, each once; key names of the first matching section.
  std::vector<std::wstring> SectionNames() const;
  std::vector<std::wstring> KeyNames(std::wstring_view section) const;

  // Whether a name, written into a line, reads back as that same name and adds no line: a
  // section name holds no line break, NUL or "]"; a key name no line break, NUL or "=", and
  // does not begin with "[" or ";" (it would read as a section or a comment). Blanks around
  // either are not part of the name.
  static bool IsWritableSectionName(std::wstring_view name);
  static bool IsWritableKeyName(std::wstring_view name);

  // Edits. Each returns whether the document changed. SetValue takes names that are writable.
  // Replaces the first matching key's value in place, or adds the key after the section's
  // last key, or adds the section at the end.
  bool SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  // Removes the key from the first matching section (every copy of it there, so that a
  // reader no longer finds it).
  bool DeleteKey(std::wstring_view section, std::wstring_view key);
  // Removes every section of that name with all its lines.
  bool DeleteSection(std::wstring_view section);

 private:
  struct Line {
    std::string text;  // without the line end
    std::string end;   // "\n", "\r\n", or "" for a last line without one
  };
  enum class Kind { Other, Comment, Section, Key };

  static Kind Classify(const std::string& text, std::string_view* pName);
  bool IsSectionNamed(size_t nLine, std::wstring_view name) const;
  bool IsKeyNamed(size_t nLine, std::wstring_view name) const;
  // The first line of the first matching section's body and the line after its end.
  std::optional<std::pair<size_t, size_t>> FindSection(std::wstring_view name) const;
  Line NewLine(std::string text) const { return Line{std::move(text), m_newline}; }
  void TerminateLastLine();

  std::string m_bom;
  bool m_bUtf16 = false;  // the file is UTF-16LE: m_lines hold its text as UTF-8
  std::string m_tail;     // an odd last byte of a UTF-16LE file, kept as it was
  std::vector<Line> m_lines;
  std::string m_newline;  // what new lines end with: the file's own line end
};
