#include "DemoRecorder.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

template <typename T>
void PushCapped(std::deque<T>& list, T record) {
  list.push_back(std::move(record));
  while (list.size() > CDemoRecorder::kMaxEntries) list.pop_front();
}

// FNV-1a: small, stable across runs and platforms, which std::hash does not promise.
uint64_t StableHash(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

CDemoRecorder::CDemoRecorder() : m_rng(std::random_device{}()) { m_data.strStarted = Now(); }

std::string CDemoRecorder::Now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

std::string CDemoRecorder::NewTokenLocked() {
  static const char kHex[] = "0123456789abcdef";
  std::string strToken;
  for (int i = 0; i < 2; ++i) {
    uint64_t n = m_rng();
    for (int k = 0; k < 16; ++k, n >>= 4) strToken += kHex[n & 0xF];
  }
  return strToken;
}

SLoginRecord CDemoRecorder::Login(const std::string& strAccount) {
  // Eight digits, never starting with 0, like the game's own player ids.
  const std::string strUid = std::to_string(10000000 + StableHash(strAccount) % 90000000);
  std::lock_guard lock(m_mutex);
  SLoginRecord record{Now(), strAccount, strUid, NewTokenLocked()};
  PushCapped(m_data.logins, record);
  return record;
}

template <class T, class List>
void CDemoRecorder::Stamp(List& list, T record) {
  record.strTime = Now();
  std::lock_guard lock(m_mutex);
  PushCapped(list, std::move(record));
}

STokenRecord CDemoRecorder::IssueToken(const std::string& strUid) {
  std::lock_guard lock(m_mutex);
  STokenRecord record{Now(), strUid, NewTokenLocked()};
  PushCapped(m_data.tokens, record);
  return record;
}

void CDemoRecorder::AddHeartbeat(SHeartbeatRecord record) { Stamp(m_data.heartbeats, std::move(record)); }

void CDemoRecorder::AddTokenLink(STokenLinkRecord record) { Stamp(m_data.tokenLinks, std::move(record)); }

void CDemoRecorder::AddAnswer(SAnswerRecord record) { Stamp(m_data.answers, std::move(record)); }

void CDemoRecorder::AddEvent(SEventRecord record) { Stamp(m_data.events, std::move(record)); }

void CDemoRecorder::AddConfigFetch(SConfigRecord record) { Stamp(m_data.configFetches, std::move(record)); }

void CDemoRecorder::CountDownload() {
  std::lock_guard lock(m_mutex);
  ++m_data.nDownloads;
}

void CDemoRecorder::CountPlayEntry() {
  std::lock_guard lock(m_mutex);
  ++m_data.nPlayEntries;
}

SDemoSnapshot CDemoRecorder::Snapshot() const {
  std::lock_guard lock(m_mutex);
  return m_data;
}

std::vector<std::string> SplitFolders(const std::string& strPlain) {
  std::vector<std::string> folders;
  size_t nStart = 0;
  while (nStart <= strPlain.size()) {
    size_t nBar = strPlain.find('|', nStart);
    if (nBar == std::string::npos) nBar = strPlain.size();
    if (nBar > nStart) folders.push_back(strPlain.substr(nStart, nBar - nStart));
    nStart = nBar + 1;
  }
  return folders;
}
