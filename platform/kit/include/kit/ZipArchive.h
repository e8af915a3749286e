// A read-only view of a zip archive held in memory. Entries are read straight from the
// caller's buffer (which must outlive the view) and inflated into memory; nothing is written
// to disk. The reader trusts nothing in the archive: every size and offset is checked against
// the buffer, every entry's CRC is verified, and anything that does not hold up reads as "not
// found" rather than as a crash or a read past the buffer.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace DuiLib {

class CZipArchive {
 public:
  // Entries claiming more than this once inflated are refused: a skin never holds one, and
  // the claim alone must not make us allocate gigabytes.
  static constexpr unsigned int kMaxEntrySize = 64u * 1024u * 1024u;

  CZipArchive() = default;
  CZipArchive(const CZipArchive&) = delete;
  CZipArchive& operator=(const CZipArchive&) = delete;

  // Reads the central directory. False (and an empty view) when the buffer holds no readable
  // archive. Entries whose records do not fit the buffer are left out, not the whole archive.
  bool Open(const void* pData, unsigned int nSize);
  void Close();
  bool IsOpen() const { return m_pData != nullptr; }

  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  // Names as stored (UTF-8, forward slashes); "" outside the range.
  std::string GetEntryName(int iIndex) const;

  // Case-insensitive (ASCII letters), backslashes read as forward slashes, a leading "/" or
  // "./" ignored. -1 when there is no such entry.
  int Find(const char* pstrName) const;
  int Find(LPCTSTR pstrName) const;

  // The entry's bytes. False, with out empty, when the entry is missing, encrypted, uses a
  // method other than stored or deflate, is larger than kMaxEntrySize, points outside the
  // buffer, fails to inflate to exactly its stated size, or fails its CRC.
  bool Extract(int iIndex, std::vector<BYTE>& out) const;
  bool Extract(LPCTSTR pstrName, std::vector<BYTE>& out) const;

 private:
  struct TEntry {
    std::string sName;
    std::string sKey;  // the name as Find compares it
    unsigned int uMethod = 0;
    unsigned int uFlags = 0;
    DWORD dwCrc = 0;
    DWORD dwCompressed = 0;
    DWORD dwUncompressed = 0;
    DWORD dwLocalOffset = 0;
  };

  static std::string MakeKey(const std::string& sName);

  const BYTE* m_pData = nullptr;
  size_t m_nSize = 0;
  std::vector<TEntry> m_entries;
};

}  // namespace DuiLib
