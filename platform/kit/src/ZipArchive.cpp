#include "kit/ZipArchive.h"

#include <zlib.h>

#include <cstring>

#include "TextUtf8.h"

namespace DuiLib {

namespace {

constexpr DWORD kEndSignature = 0x06054b50;
constexpr DWORD kCentralSignature = 0x02014b50;
constexpr DWORD kLocalSignature = 0x04034b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralRecordSize = 46;
constexpr size_t kLocalRecordSize = 30;
constexpr size_t kMaxCommentSize = 0xFFFF;
constexpr unsigned int kMethodStored = 0;
constexpr unsigned int kMethodDeflate = 8;
constexpr unsigned int kFlagEncrypted = 0x0001;

// Little-endian fields, read only after the caller checked the record fits the buffer.
WORD Read16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD Read32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

// True when [offset, offset + length) lies inside a buffer of nSize bytes; written so that
// no sum can wrap.
bool Fits(size_t nSize, size_t offset, size_t length) { return offset <= nSize && length <= nSize - offset; }

bool Inflate(const BYTE* pIn, size_t nIn, BYTE* pOut, size_t nOut) {
  z_stream zs;
  std::memset(&zs, 0, sizeof(zs));
  // Negative window bits: raw deflate data, as zip stores it (no zlib header or trailer).
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(pIn);
  zs.avail_in = static_cast<uInt>(nIn);
  // One spare byte: data that inflates past the stated size shows as output there.
  BYTE spare = 0;
  zs.next_out = nOut > 0 ? pOut : &spare;
  zs.avail_out = static_cast<uInt>(nOut > 0 ? nOut : 1);
  int rc = inflate(&zs, Z_FINISH);
  if (rc == Z_BUF_ERROR && zs.avail_out == 0 && nOut > 0) {
    zs.next_out = &spare;
    zs.avail_out = 1;
    rc = inflate(&zs, Z_FINISH);
  }
  const bool bExact = rc == Z_STREAM_END && zs.total_out == nOut;
  inflateEnd(&zs);
  return bExact;
}

}  // namespace

std::string CZipArchive::MakeKey(const std::string& sName) {
  std::string sKey;
  sKey.reserve(sName.size());
  for (char ch : sName) {
    if (ch == '\\') ch = '/';
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    sKey.push_back(ch);
  }
  size_t nSkip = 0;
  while (true) {
    if (sKey.compare(nSkip, 2, "./") == 0) {
      nSkip += 2;
    } else if (sKey.compare(nSkip, 1, "/") == 0) {
      nSkip += 1;
    } else {
      break;
    }
  }
  return sKey.substr(nSkip);
}

void CZipArchive::Close() {
  m_pData = nullptr;
  m_nSize = 0;
  m_entries.clear();
}

bool CZipArchive::Open(const void* pData, unsigned int nSize) {
  Close();
  const BYTE* p = static_cast<const BYTE*>(pData);
  const size_t n = nSize;
  if (p == nullptr || n < kEndRecordSize) return false;

  // The end record sits in the last 22 bytes plus at most a 64 KiB comment; the last
  // signature whose comment length matches the remaining bytes wins.
  size_t nEnd = static_cast<size_t>(-1);
  const size_t nLowest = n - kEndRecordSize > kMaxCommentSize ? n - kEndRecordSize - kMaxCommentSize : 0;
  for (size_t i = n - kEndRecordSize + 1; i-- > nLowest;) {
    if (Read32(p + i) == kEndSignature && Read16(p + i + 20) == n - i - kEndRecordSize) {
      nEnd = i;
      break;
    }
  }
  if (nEnd == static_cast<size_t>(-1)) {
    // A truncated comment: accept the last signature at all.
    for (size_t i = n - kEndRecordSize + 1; i-- > nLowest;) {
      if (Read32(p + i) == kEndSignature) {
        nEnd = i;
        break;
      }
    }
  }
  if (nEnd == static_cast<size_t>(-1)) return false;

  const BYTE* pEnd = p + nEnd;
  const size_t nCount = Read16(pEnd + 10);
  const size_t nDirSize = Read32(pEnd + 12);
  const size_t nDirOffset = Read32(pEnd + 16);
  if (!Fits(nEnd, nDirOffset, nDirSize)) return false;  // zip64 markers land here too

  std::vector<TEntry> entries;
  size_t pos = nDirOffset;
  const size_t nDirEnd = nDirOffset + nDirSize;
  for (size_t i = 0; i < nCount; ++i) {
    if (!Fits(nDirEnd, pos, kCentralRecordSize) || Read32(p + pos) != kCentralSignature) break;
    const BYTE* r = p + pos;
    const size_t nName = Read16(r + 28);
    const size_t nExtra = Read16(r + 30);
    const size_t nComment = Read16(r + 32);
    const size_t nRecord = kCentralRecordSize + nName + nExtra + nComment;
    if (!Fits(nDirEnd, pos, nRecord)) break;
    TEntry e;
    e.uFlags = Read16(r + 8);
    e.uMethod = Read16(r + 10);
    e.dwCrc = Read32(r + 16);
    e.dwCompressed = Read32(r + 20);
    e.dwUncompressed = Read32(r + 24);
    e.dwLocalOffset = Read32(r + 42);
    e.sName.assign(reinterpret_cast<const char*>(r + kCentralRecordSize), nName);
    e.sKey = MakeKey(e.sName);
    // Folders hold no data and are never asked for.
    if (!e.sName.empty() && e.sName.back() != '/') entries.push_back(std::move(e));
    pos += nRecord;
  }
  if (entries.empty() && nCount > 0) return false;
  m_pData = p;
  m_nSize = n;
  m_entries = std::move(entries);
  return true;
}

std::string CZipArchive::GetEntryName(int iIndex) const {
  if (iIndex < 0 || iIndex >= GetEntryCount()) return std::string();
  return m_entries[static_cast<size_t>(iIndex)].sName;
}

int CZipArchive::Find(const char* pstrName) const {
  if (pstrName == nullptr || m_pData == nullptr) return -1;
  const std::string sKey = MakeKey(pstrName);
  if (sKey.empty()) return -1;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].sKey == sKey) return static_cast<int>(i);
  }
  return -1;
}

int CZipArchive::Find(LPCTSTR pstrName) const {
  if (pstrName == nullptr) return -1;
  return Find(WideToUtf8(pstrName).c_str());
}

bool CZipArchive::Extract(int iIndex, std::vector<BYTE>& out) const {
  out.clear();
  if (iIndex < 0 || iIndex >= GetEntryCount()) return false;
  const TEntry& e = m_entries[static_cast<size_t>(iIndex)];
  if ((e.uFlags & kFlagEncrypted) != 0) return false;
  if (e.uMethod != kMethodStored && e.uMethod != kMethodDeflate) return false;
  if (e.dwUncompressed > kMaxEntrySize) return false;
  if (e.uMethod == kMethodStored && e.dwCompressed != e.dwUncompressed) return false;

  // The local header repeats name and extra field with lengths of its own; the data follows.
  const size_t nLocal = e.dwLocalOffset;
  if (!Fits(m_nSize, nLocal, kLocalRecordSize) || Read32(m_pData + nLocal) != kLocalSignature) {
    return false;
  }
  const size_t nData =
      nLocal + kLocalRecordSize + Read16(m_pData + nLocal + 26) + Read16(m_pData + nLocal + 28);
  if (!Fits(m_nSize, nData, e.dwCompressed)) return false;

  std::vector<BYTE> data(e.dwUncompressed);
  const BYTE* pIn = m_pData + nData;
  if (e.uMethod == kMethodStored) {
    if (!data.empty()) std::memcpy(data.data(), pIn, data.size());
  } else if (!Inflate(pIn, e.dwCompressed, data.data(), data.size())) {
    return false;
  }
  const uLong crc = crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size()));
  if (static_cast<DWORD>(crc) != e.dwCrc) return false;
  out.swap(data);
  return true;
}

bool CZipArchive::Extract(LPCTSTR pstrName, std::vector<BYTE>& out) const {
  const int iIndex = Find(pstrName);
  if (iIndex < 0) {
    out.clear();
    return false;
  }
  return Extract(iIndex, out);
}

}  // namespace DuiLib
