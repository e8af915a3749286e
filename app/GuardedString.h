// A string field shared between threads: the remote-configuration worker and the runtime's
// UI thread write while other threads read. Every read copies and every write replaces the
// value under the field's own lock, so a reader never sees a half-written string. Assignment
// and conversion keep the plain-field syntax: `ctx.m_strToken = s;` and
// `CDuiString s = ctx.m_strToken;`.
#pragma once

#include <mutex>

#include "kit/DuiString.h"

class CGuardedString {
 public:
  CGuardedString() = default;
  CGuardedString(const CGuardedString&) = delete;
  CGuardedString& operator=(const CGuardedString&) = delete;

  CGuardedString& operator=(const DuiLib::CDuiString& str) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_str = str;
    return *this;
  }
  CGuardedString& operator=(const wchar_t* psz) { return *this = DuiLib::CDuiString(psz); }

  DuiLib::CDuiString Get() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_str;
  }
  operator DuiLib::CDuiString() const { return Get(); }
  bool IsEmpty() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_str.IsEmpty();
  }

 private:
  mutable std::mutex m_lock;
  DuiLib::CDuiString m_str;
};
