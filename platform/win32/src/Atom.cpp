// The atom table: case-insensitive strings numbered from 0xC000 with reference counts, and
// integer atoms ("#123" or MAKEINTATOM) below 0xC000 that name themselves. The table is the
// process's own; no other program shares it.
#include <cwchar>
#include <map>
#include <mutex>
#include <string>

#include "WindowImpl.h"
#include "win32/kernel.h"
#include "win32/strings.h"

namespace {

constexpr ATOM kFirstStringAtom = 0xC000;
constexpr size_t kMaxAtomLength = 255;

struct SEntry {
  std::wstring text;
  int refs = 0;
};

struct SAtoms {
  std::mutex mutex;
  std::map<ATOM, SEntry> entries;
};

SAtoms& Atoms() {
  static SAtoms* pAtoms = new SAtoms;
  return *pAtoms;
}

// An integer atom written as "#n" (or passed as MAKEINTATOM); 0 when the text is a string.
bool IntegerAtom(LPCWSTR psz, ATOM* pAtom) {
  if (IS_INTRESOURCE(psz)) {
    *pAtom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(psz));
    return true;
  }
  if (psz[0] != L'#' || !psz[1]) return false;
  unsigned long value = 0;
  for (LPCWSTR p = psz + 1; *p; ++p) {
    if (*p < L'0' || *p > L'9') return false;
    value = value * 10 + static_cast<unsigned long>(*p - L'0');
    if (value >= kFirstStringAtom) return false;
  }
  *pAtom = static_cast<ATOM>(value);
  return true;
}

ATOM Find(SAtoms& atoms, LPCWSTR psz) {
  for (const auto& [atom, entry] : atoms.entries) {
    if (_wcsicmp(entry.text.c_str(), psz) == 0) return atom;
  }
  return 0;
}

}  // namespace

ATOM GlobalAddAtomW(LPCWSTR lpString) {
  ATOM atom = 0;
  if (lpString && IntegerAtom(lpString, &atom)) {
    if (atom == 0) SetLastError(ERROR_INVALID_PARAMETER);
    return atom;
  }
  if (!lpString || !lpString[0] || wcslen(lpString) > kMaxAtomLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SAtoms& atoms = Atoms();
  std::lock_guard<std::mutex> lock(atoms.mutex);
  atom = Find(atoms, lpString);
  if (!atom) {
    atom = kFirstStringAtom;
    while (atoms.entries.count(atom)) {
      if (atom == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
      }
      ++atom;
    }
    atoms.entries[atom].text = lpString;
  }
  ++atoms.entries[atom].refs;
  return atom;
}

ATOM GlobalFindAtomW(LPCWSTR lpString) {
  ATOM atom = 0;
  if (!lpString) return 0;
  if (IntegerAtom(lpString, &atom)) return atom;
  SAtoms& atoms = Atoms();
  std::lock_guard<std::mutex> lock(atoms.mutex);
  atom = Find(atoms, lpString);
  if (!atom) SetLastError(ERROR_FILE_NOT_FOUND);
  return atom;
}

// Returns 0 on success and the atom itself on failure, as Windows does.
ATOM GlobalDeleteAtom(ATOM nAtom) {
  if (nAtom < kFirstStringAtom) return 0;
  SAtoms& atoms = Atoms();
  std::lock_guard<std::mutex> lock(atoms.mutex);
  auto it = atoms.entries.find(nAtom);
  if (it == atoms.entries.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nAtom;
  }
  if (--it->second.refs == 0) atoms.entries.erase(it);
  return 0;
}

UINT GlobalGetAtomNameW(ATOM nAtom, LPWSTR lpBuffer, int nSize) {
  if (!lpBuffer || nSize <= 0 || nAtom == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::wstring text;
  if (nAtom < kFirstStringAtom) {
    text = L"#" + std::to_wstring(nAtom);
  } else {
    SAtoms& atoms = Atoms();
    std::lock_guard<std::mutex> lock(atoms.mutex);
    auto it = atoms.entries.find(nAtom);
    if (it == atoms.entries.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    text = it->second.text;
  }
  size_t n = std::min(text.size(), static_cast<size_t>(nSize - 1));
  wmemcpy(lpBuffer, text.data(), n);
  lpBuffer[n] = L'\0';
  return static_cast<UINT>(n);
}
